// Collapsing tiles: the cube leaving one drops it and its cell, the rewind
// step one move later brings it back, blocks leave it standing.
#include "game/level/LevelState.h"
#include "path_scene.h"
#include "platform/physics/rigid_body.h"

namespace tumble::testing {
namespace {

class Collapse : public PathFixture {
protected:
    // The collapsing tile built for the main map's cell (0, 0, z).
    CollapseScript& TileAt(int z) {
        for (CollapseScript* c : engine.FindObjectsOfType<CollapseScript>())
            if (c->OriginalPosition() == Vec3(0, 0, z)) return *c;
        throw std::runtime_error("no collapsing tile at z " + std::to_string(z));
    }
};

TEST_F(Collapse, LeftDuringMoveSixItComesBackOnTheRewindFromSevenNotFromEight) {
    struct Case {
        const char* moves;  // after the six rolls onto the tile
        bool backAfterOneRewind;
    };
    for (Case c : {Case{"W", true}, Case{"WW", false}}) {
        SCOPED_TRACE(c.moves);
        ResetGameStatics();
        // A column x = 0, z = 0..8, collapsing at z = 6.
        Load(PathScene({"w", "w", "y", "w", "w", "w", "w", "w", "w"}));
        CollapseScript& tile = TileAt(6);
        Play("WWWWWW");
        // Standing on it holds it up.
        EXPECT_FALSE(tile.Fallen());
        EXPECT_EQ(KeyAt(0, 0, 6), "true");

        Play(c.moves);
        EXPECT_TRUE(tile.Fallen());
        EXPECT_EQ(KeyAt(0, 0, 6), "false");
        Seconds(0.2f);
        EXPECT_LT(tile.transform().position().y, 0.0f);

        Play("Z");
        EXPECT_EQ(tile.Fallen(), !c.backAfterOneRewind);
        EXPECT_EQ(KeyAt(0, 0, 6), c.backAfterOneRewind ? "true" : "false");
        if (!c.backAfterOneRewind) Play("Z");
        EXPECT_FALSE(tile.Fallen());
        EXPECT_EQ(tile.transform().position(), Vec3(0, 0, 6));
        EXPECT_EQ(KeyAt(0, 0, 6), "true");
        Json tiles = DumpLevelState(engine)["collapsingTiles"];
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0]["cell"], Json::array({0, 0, 6}));
        EXPECT_EQ(tiles[0]["fallen"], false);
    }
}

TEST_F(Collapse, TheCubeRollsBackOntoTheRestoredTileAndStaysUp) {
    Load(PathScene({"w", "y", "w"}));
    Play("WW");
    ASSERT_TRUE(TileAt(1).Fallen());
    Play("Z");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_FALSE(PlayerScript::isFall);
    // Rolling back off it during the rewind does not drop it again.
    Play("Z");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_FALSE(TileAt(1).Fallen());
    EXPECT_EQ(KeyAt(0, 0, 1), "true");
}

TEST_F(Collapse, ARewindLeavesATileThatNeverCollapsedAsItIs) {
    // Its cell may be off for another reason (a path over it): that is not the tile's to undo.
    Load(PathScene({"y", "w"}));
    Play("W");  // onto the tile; standing on it holds it up
    Controller().allowedLocations[Vec3(0, 0, 1)] = false;
    Play("Z");
    EXPECT_EQ(KeyAt(0, 0, 1), "false");
    EXPECT_FALSE(TileAt(1).Fallen());
}

TEST_F(Collapse, ABlockLeavingTheTileLeavesItStanding) {
    PathScene scene({"w", "w", "y", "w"});
    scene.Add({{"template", "moveable-box"}, {"position", {0, 1, 1}}});
    Load(scene);
    // The block stands on (0, 0, 1), the collapsing tile; the cube pushes it off.
    Play("W");
    EXPECT_FALSE(TileAt(1).Fallen());
    EXPECT_EQ(KeyAt(0, 0, 1), "true");
    Transform* block = Controller().moveables.at(0)->transform().parent();
    EXPECT_EQ(GameController::RoundedVectorInt(block->position()), Vec3Int(0, 1, 2));
}

}  // namespace
}  // namespace tumble::testing
