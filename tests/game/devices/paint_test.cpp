// Paint pads: the player cube and blocks take the pad's colour, the cube's
// history undoes it, and a falling cube or block, or a cube that already
// has the colour, is left alone.
#include "game/board/block_scene.h"
#include "game/devices/ColorController.h"
#include "game/devices/ruled_blocks.h"
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "support/shipped_level.h"

namespace tumble::testing {
namespace {

class Paint : public BlockFixture {
protected:
    void SetUp() override {
        BlockFixture::SetUp();
        AddRuledBlockTemplate(engine, "moveable-box");
    }
    // A pad of `color` on the cell where a cube stands at `cell`.
    static BlockScene& Pad(BlockScene& s, const std::string& color, Vec3Int cell) {
        return s.Put("paint-pad-" + color, {static_cast<float>(cell.x), cell.y - 0.5f, static_cast<float>(cell.z)});
    }
    static int PlayerColor() { return PlayerScript::playerColorCon->thisColorIndex; }
    Rgba& PlayerShown() { return PlayerScript::playerColorCon->gameObject().GetComponent<MeshRenderer>()->material.color; }
};

TEST_F(Paint, TheCubeTakesThePadsColourAndARewindGivesItsOwnBack) {
    BlockScene s;
    s.Floor(0, 0, 0, 2);
    Load(Pad(s, "red", {0, 1, 1}));
    Frames(2);
    Play("W");
    EXPECT_EQ(PlayerColor(), 1);
    EXPECT_EQ(PlayerShown(), ColorController::colors[1]);
    EXPECT_EQ(Player().moveHistory.at(0).colorIndex, 0);  // the colour the move was queued with
    Play("W");
    EXPECT_EQ(PlayerColor(), 1);
    Play("ZZ");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerColor(), 0);
}

TEST_F(Paint, ACubeThatAlreadyHasThePadsColourIsNotPaintedAgain) {
    BlockScene s;
    s.controller["playerSpawnColorIndex"] = 1;
    s.Floor(0, 0, 0, 2);
    Load(Pad(s, "red", {0, 1, 1}));
    Frames(2);
    // A colour the palette never shows: any SetColor would overwrite it.
    const Rgba marker{0.5f, 0.25f, 0.75f, 1};
    PlayerShown() = marker;
    Play("WW");
    EXPECT_EQ(PlayerShown(), marker);
    EXPECT_EQ(PlayerColor(), 1);
    EXPECT_EQ(Player().moveHistory.at(1).colorIndex, 1);
}

TEST_F(Paint, AFallingCubeKeepsItsColour) {
    for (bool falling : {true, false}) {
        SCOPED_TRACE(falling);
        ResetGameStatics();
        // A stand-in for one of the cube's side colliders, moved by hand
        // (a falling cube's own box colliders are switched off).
        BlockScene s;
        s.Floor(0, 0, 0, 0).Add({{"name", "Probe"},
                                 {"tag", "Player Collider"},
                                 {"position", {3, 1, 5}},
                                 {"components", Json::array({{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}})}});
        Load(Pad(s, "green", {3, 1, 1}));
        Frames(2);
        PlayerScript::isFall = falling;
        Find("Probe")->transform().SetPosition({3, 1, 1});
        Frames(2);
        EXPECT_EQ(PlayerColor(), falling ? 0 : 2);
    }
}

TEST_F(Paint, APushedBlockTakesThePadsColourAndThePusherDoesNot) {
    BlockScene s;
    s.Floor(0, 0, 0, 3).Put("ruled-moveable-box", {0, 1, 1});  // cyan
    Load(Pad(s, "red", {0, 1, 2}));
    Frames(2);
    Play("W");
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 2));
    EXPECT_EQ(Block(0).colorCon->thisColorIndex, 1);
    EXPECT_EQ(PlayerColor(), 0);
    // The block's own history undoes the paint.
    Play("Z");
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 1));
    EXPECT_EQ(Block(0).colorCon->thisColorIndex, 3);
}

TEST_F(Paint, ABlockThatLeftTheBoardKeepsItsColour) {
    for (bool fallen : {true, false}) {
        SCOPED_TRACE(fallen);
        ResetGameStatics();
        BlockScene s;
        s.Floor(0, 0, 0, 0).Put("ruled-moveable-box", {3, 1, 5});
        Load(Pad(s, "magenta", {3, 1, 1}));
        Frames(2);
        Block(0).isFall = fallen;
        Root(Block(0)).SetPosition({3, 1, 1});
        Frames(2);
        EXPECT_EQ(Block(0).colorCon->thisColorIndex, fallen ? 3 : 4);
    }
}


// The shipped level in level-06.json, played by its stored solution.
class PaintTheWayLevel : public BlockFixture {
protected:
    Json PlayStoredSolution() {
        LoadBuildIndex(BuildIndexOf("level-06.json"));
        Play(StoredSolution("level-06.json"));
        return DumpLevelState(engine);
    }
};

TEST_F(PaintTheWayLevel, TheStoredSolutionWinsWithThreeStars) {
    Json state = PlayStoredSolution();
    EXPECT_EQ(state["isWin"], true);
    EXPECT_EQ(state["stars"], 3);
    EXPECT_EQ(state["player"]["colorIndex"], 4);
}

}  // namespace
}  // namespace tumble::testing
