// Small scenes for the kinds of rewind fault no shipped level happens to show:
// a block's slide back over a button, a roll back onto a bridge its own rewind
// brings back, a block dropped onto a hold plate from a ledge, collapsing tiles
// left by something other than the roll off them, and a rewind pressed just as
// a roll onto a button begins. Each compares the level after the rewind with
// the level at rest before the move.
#include "game/board/ButtonScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/LevelState.h"
#include "path_scene.h"
#include "support/rest_state.h"

namespace tumble::testing {
namespace {

using History = std::map<int32_t, bool>;

class RewindClasses : public PathFixture {
protected:
    Json State() { return RestState(engine); }
};

TEST_F(RewindClasses, ABlockSlidBackOverAButtonPressesNothingAndFiresNoTube) {
    // Column x = 0, z = 0..3; a toggle at (0, 2) bound to a tube; the block
    // at (0, 1, 2) on the button is pushed off it to (0, 1, 3) and slid back on.
    PathScene scene({"w", "w", "w", "w"});
    scene.Path("Bridge", {"w"}, false, {1, 3})
        .Button("floor-button-activate", 0, 2, "Bridge", {{"launchTube", "Level/Tube"}})
        .Add({{"template", "moveable-box"}, {"position", {0, 1, 2}}})
        .Add({{"template", "launch-tube"},
              {"name", "Tube"},
              {"position", {-3, 1, 0}},
              {"overrides", {{"TubeScript", {{"targetPos", {-3, 1, 3}}, {"maxNumberOfObjectsInGame", 5}}}}}});
    Load(scene);
    ASSERT_TRUE(RunUntilRest());
    Play("W");  // (0, 1, 1): the block is pushed off the button
    const Json before = State();
    PathMapTo3D& path = PathNamed("Bridge");
    TubeScript& tube = *Find("Level/Tube")->GetComponent<TubeScript>();
    const int live = tube.LiveObjects();
    Play("W");  // pushes the block on to (0, 1, 3), the cube onto the button
    ASSERT_TRUE(path.currentlyEnabled);
    Play("Z");
    EXPECT_EQ(State(), before);
    EXPECT_EQ(tube.LiveObjects(), live) << "the slide back fires no tube";
}

TEST_F(RewindClasses, ARollBackOntoABridgeFindsItAlreadyBack) {
    // The cube rolls off the bridge's far end onto an off switch that takes
    // the bridge away; the rewind rolls back onto the bridge, which must hold.
    PathScene scene({".", ".", "w"});
    scene.Path("Bridge", {"w"}, true, {0, 1}).Button("floor-button-deactivate", 0, 2, "Bridge");
    scene.controller = {{"spawnPos", {0, 1, 1}}};
    scene.floor = {"w", ".", "."};
    Load(scene);
    ASSERT_TRUE(RunUntilRest());
    const Json before = State();
    Play("W");
    ASSERT_FALSE(PathNamed("Bridge").currentlyEnabled);
    Play("Z");
    EXPECT_FALSE(PlayerScript::isFall);
    EXPECT_EQ(State(), before);
}

TEST_F(RewindClasses, ABlockDroppedOntoAHoldPlateFromALedgeHoldsIt) {
    // A ledge at y 1 (z = 1..2) above a floor at y 0 (z = 3); the hold plate
    // at (0, 0, 3). The cube pushes the block off the ledge onto the plate.
    PathScene scene({"w", "w", "w", "w"});
    scene.Path("Bridge", {"w"}, false, {1, 0}).Button("floor-button-hold", 0, 3, "Bridge");
    scene.Add({{"template", "floor-tile"}, {"position", {0, 1, 1}}});
    scene.Add({{"template", "floor-tile"}, {"position", {0, 1, 2}}});
    scene.Add({{"template", "moveable-box"}, {"position", {0, 2, 2}}});
    scene.controller = {{"spawnPos", {0, 2, 1}}};
    Load(scene);
    ASSERT_TRUE(RunUntilRest());
    const Json before = State();
    Play("W");
    ASSERT_TRUE(RunUntilRest());
    EXPECT_TRUE(PathNamed("Bridge").currentlyEnabled) << "the block on the plate holds it";
    Play("Z");
    EXPECT_EQ(State(), before);
}

TEST_F(RewindClasses, OnlyTheRollOffACollapsingTileMakesItFall) {
    // Two collapsing tiles side by side at z = 1; the cube crosses the left
    // one, which drops past the right one: the right one stays, and the
    // rewind puts the left one back.
    Load(PathScene({"ww", "yy", "ww"}));
    ASSERT_TRUE(RunUntilRest());
    Play("W");
    const Json before = State();
    Play("W");
    Seconds(2);  // the tile falls well past its neighbour
    int fallen = 0;
    for (CollapseScript* c : engine.FindObjectsOfType<CollapseScript>()) fallen += c->Fallen() ? 1 : 0;
    EXPECT_EQ(fallen, 1);
    Play("Z");
    EXPECT_EQ(State(), before);
}

TEST_F(RewindClasses, ARewindPressedAsARollOntoAButtonBeginsUndoesThatRoll) {
    // Pressed in each of the roll's first frames: the button's switch goes
    // with the roll, and the level is as it was before it.
    for (int frames = 0; frames <= 9; frames += 3) {
        SCOPED_TRACE(frames);
        ResetGameStatics();
        PathScene scene({"w", "w", "w"});
        scene.Path("Bridge", {"w"}, false, {1, 2}).Button("floor-button-toggle", 0, 1, "Bridge");
        Load(scene);
        ASSERT_TRUE(RunUntilRest());
        const Json before = State();
        Press(Key::W);
        Frames(frames);
        Controller().RewindButton();
        ASSERT_TRUE(RunUntilRest());
        EXPECT_EQ(State(), before);
    }
}

}  // namespace
}  // namespace tumble::testing
