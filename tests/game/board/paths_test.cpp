// Switchable paths and floor buttons: the start state, each button mode
// through real rolls, colour-specific and one-use buttons, the delayed
// undo of a rewind, and the path's part of a save.
#include "game/board/ButtonScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/LevelState.h"
#include "game/persistence/SaveScript.h"
#include "path_scene.h"
#include "platform/render/tilemap.h"

namespace tumble::testing {
namespace {

using History = std::map<int32_t, bool>;

class Paths : public PathFixture {
protected:
    // A column of floor x = 0, z = 0..5 with a button on (0, 5) and the path
    // "Bridge" over (0, 6) and (0, 7), off at the start.
    void LoadColumnWithButton(const std::string& tpl) {
        Load(PathScene({"w", "w", "w", "w", "w", "w"})
                 .Path("Bridge", {"w", "w"}, false, {0, 6})
                 .Button(tpl, 0, 5, "Bridge"));
    }
    GameObject& Tiles(const std::string& path) { return *Find("Level/" + path + "/Tiles"); }
};

TEST_F(Paths, TheStartStateSetsEveryKeyUnderThePathAlsoKeysTheMainMapSetTrue) {
    struct Case {
        bool startEnabled;
        const char* key;
    };
    for (Case c : {Case{false, "false"}, Case{true, "true"}}) {
        SCOPED_TRACE(c.startEnabled);
        ResetGameStatics();
        // The path's first row lies on the main floor (1, 0, 2); its second is new ground (1, 0, 3).
        Load(PathScene({"www", "www", "www"}).Path("Bridge", {"w", "w"}, c.startEnabled, {1, 2}));
        PathMapTo3D& path = PathNamed("Bridge");
        EXPECT_EQ(path.currentlyEnabled, c.startEnabled);
        EXPECT_TRUE(path.activeHistory.empty());
        EXPECT_EQ(Tiles("Bridge").activeSelf(), c.startEnabled);
        EXPECT_EQ(Tiles("Bridge").transform().childCount(), 2);
        EXPECT_EQ(KeyAt(1, 0, 2), c.key);
        EXPECT_EQ(KeyAt(1, 0, 3), c.key);
        EXPECT_EQ(KeyAt(0, 0, 2), "true");  // the main map's own cells stay as they were
        EXPECT_FALSE(Find("Level/Bridge")->GetComponent<TileMap>()->renderer().enabled);
    }
}

TEST_F(Paths, AToggleAtMoveFourIsRecordedAndTheRewindFromFiveUndoesItBeforeTheRollBack) {
    LoadColumnWithButton("floor-button-toggle");
    PathMapTo3D& path = PathNamed("Bridge");
    Play("WWWW");
    EXPECT_FALSE(path.currentlyEnabled);
    Play("W");
    ASSERT_EQ(PlayerScript::moveCount, 5);
    EXPECT_TRUE(path.currentlyEnabled);
    EXPECT_EQ(path.activeHistory, (History{{4, true}}));
    EXPECT_TRUE(Tiles("Bridge").activeSelf());
    EXPECT_EQ(KeyAt(0, 0, 6), "true");
    EXPECT_EQ(KeyAt(0, 0, 7), "true");

    // Undone as the rewind begins, so the roll back finds the cells as they were.
    engine.time.timeScale = 0.25f;
    Controller().RewindButton();
    Frames(2);
    EXPECT_FALSE(path.currentlyEnabled);
    EXPECT_TRUE(path.activeHistory.empty());
    EXPECT_FALSE(Tiles("Bridge").activeSelf());
    EXPECT_EQ(KeyAt(0, 0, 6), "false");
    engine.time.timeScale = 1;
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 4);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 4));
}

TEST_F(Paths, TheRewindOfAFallUndoesOnlyWhatTheFallingMoveChanged) {
    LoadColumnWithButton("floor-button-toggle");
    PathMapTo3D& path = PathNamed("Bridge");
    Play("WWWWW");
    // Off the side of the button (no floor at (1, 0, 5)), and rewound while
    // the cube is still falling.
    input.PressKey(Key::D);
    Frame();
    Seconds(0.4f);
    ASSERT_TRUE(PlayerScript::isFall);
    ASSERT_TRUE(PlayerScript::justFell);
    // The fall undoes itself 1 s after the move began; the rewind pressed
    // meanwhile waits for that, then undoes move 5 with its switch.
    Controller().RewindButton();
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 4);
    EXPECT_FALSE(path.currentlyEnabled);
    EXPECT_TRUE(path.activeHistory.empty());
}

TEST_F(Paths, EachModeThroughARollOntoTheButtonAndOffIt) {
    struct Case {
        const char* tpl;
        bool startEnabled;
        bool onTheButton;
        bool afterLeaving;
        History history;
    };
    const Case cases[] = {
        {"floor-button-activate", false, true, true, {{1, true}}},
        {"floor-button-activate", true, true, true, {}},  // already on: nothing to record
        {"floor-button-deactivate", true, false, false, {{1, false}}},
        {"floor-button-hold", false, true, false, {{1, true}, {2, false}}},
        {"floor-button-toggle", false, true, true, {{1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tpl) + (c.startEnabled ? " on" : " off"));
        ResetGameStatics();
        // Floor x = 0, z = 0..3 and (1, 0, 2); button on (0, 2); the path on (1, 0, 1).
        Load(PathScene({"w", "ww", "w", "w"}).Path("Bridge", {"w"}, c.startEnabled, {1, 1}).Button(c.tpl, 0, 2, "Bridge"));
        PathMapTo3D& path = PathNamed("Bridge");
        Play("WW");
        EXPECT_EQ(path.currentlyEnabled, c.onTheButton);
        EXPECT_EQ(KeyAt(1, 0, 1), c.onTheButton ? "true" : "false");
        Play("D");
        Seconds(0.2f);
        EXPECT_EQ(path.currentlyEnabled, c.afterLeaving);
        EXPECT_EQ(path.activeHistory, c.history);
    }
}

TEST_F(Paths, AHoldButtonLetsGoOnceNoToucherIsLeftOnIt) {
    Load(PathScene({"w", "w", "w", "w"}).Path("Bridge", {"w"}, false, {1, 1}).Button("floor-button-hold", 0, 2, "Bridge"));
    PathMapTo3D& path = PathNamed("Bridge");
    Play("WW");
    ASSERT_TRUE(path.currentlyEnabled);
    input.PressKey(Key::W);
    Frame();
    // Two frames into the roll the cube's rear half is still over the
    // button: its leading side has left the trigger, but the plate is held.
    Frames(2);
    EXPECT_LT(Player().transform().position().z, 2.5f);
    EXPECT_TRUE(path.currentlyEnabled);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_FALSE(path.currentlyEnabled);
    EXPECT_EQ(path.activeHistory, (History{{1, true}, {2, false}}));
}

TEST_F(Paths, TheToggleTemplateSwitchesOnceAVisitFromEachOpenSide) {
    // Its -x side is blind (a level turns it to face a cell nothing rolls
    // to or from); from the other three sides a visit is one switch.
    struct Side {
        const char* name;
        Vec3 spawn;
        char arrive;
    };
    const Side sides[] = {{"south", {1, 1, 0}, 'W'}, {"north", {1, 1, 2}, 'S'}, {"east", {2, 1, 1}, 'A'}};
    const char departures[] = {'W', 'S', 'D'};
    for (const Side& s : sides)
        for (char leave : departures) {
            SCOPED_TRACE(std::string("from the ") + s.name + ", leaving by " + leave);
            ResetGameStatics();
            PathScene scene({"www", "www", "www"});
            scene.controller["spawnPos"] = {s.spawn.x, s.spawn.y, s.spawn.z};
            Load(scene.Path("Bridge", {"w"}, false, {1, 4}).Button("floor-button-toggle", 1, 1, "Bridge"));
            PathMapTo3D& path = PathNamed("Bridge");
            Play(std::string(1, s.arrive));
            EXPECT_TRUE(path.currentlyEnabled);
            Play(std::string(1, leave));
            EXPECT_TRUE(path.currentlyEnabled);
            EXPECT_EQ(path.activeHistory, (History{{0, true}}));
        }
}

TEST_F(Paths, ABlockPushedOntoAToggleButtonSwitchesItOnce) {
    // Blocks slide four times as fast as the cube rolls.
    PathScene scene({"w", "w", "w", "w"});
    scene.Path("Bridge", {"w"}, false, {1, 1}).Button("floor-button-toggle", 0, 2, "Bridge");
    scene.Add({{"template", "moveable-box"}, {"position", {0, 1, 1}}});
    Load(scene);
    PathMapTo3D& path = PathNamed("Bridge");
    Play("W");
    EXPECT_TRUE(path.currentlyEnabled);
    EXPECT_EQ(path.activeHistory, (History{{0, true}}));
    // Pushed off the button by the cube, which rolls onto it: a touch of its own.
    Play("W");
    EXPECT_FALSE(path.currentlyEnabled);
    EXPECT_EQ(path.activeHistory, (History{{0, true}, {1, false}}));
}

TEST_F(Paths, AColourSpecificOneUseButtonIsUsedUpByTheFirstToucherWhateverItsColour) {
    struct Case {
        const char* name;
        int blockColor;  // -1: no block
        bool on;
        History history;
    };
    const Case cases[] = {
        {"the red cube alone", -1, true, {{1, true}}},
        {"a cyan block first", 3, false, {}},
        {"a red block first", 1, true, {{0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameStatics();
        PathScene scene({"w", "w", "w", "w", "w"});
        scene.controller["playerSpawnColorIndex"] = 1;
        scene.Path("Bridge", {"w"}, false, {1, 1}).Button("floor-button-color-one-use", 0, 2, "Bridge");
        if (c.blockColor >= 0)
            scene.Add({{"template", "moveable-box"},
                       {"position", {0, 1, 1}},
                       {"overrides", {{"Body:ColorController", {{"thisColorIndex", c.blockColor}}}}}});
        Load(scene);
        PathMapTo3D& path = PathNamed("Bridge");
        // With a block, the first roll pushes it onto the button and the
        // second pushes it on and brings the red cube onto the button.
        Play("WW");
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 2));
        EXPECT_EQ(path.currentlyEnabled, c.on);
        EXPECT_EQ(path.activeHistory, c.history);
    }
}

TEST_F(Paths, ARewindRollOntoAButtonPressesNothingAndFiresNoTube) {
    // Floor x = 0..1, z = 0..1; toggle button on (0, 1) bound to a tube that
    // throws its blocks onto (1, 1, 0).
    PathScene scene({"ww", "ww"});
    scene.Path("Bridge", {"w"}, false, {0, 3})
        .Button("floor-button-toggle", 0, 1, "Bridge", {{"launchTube", "Level/Tube"}})
        .Add({{"template", "launch-tube"},
              {"name", "Tube"},
              {"position", {-2, 1, 0}},
              {"overrides", {{"TubeScript", {{"targetPos", {1, 1, 0}}, {"maxNumberOfObjectsInGame", 5}}}}}});
    Load(scene);
    PathMapTo3D& path = PathNamed("Bridge");
    TubeScript& tube = *Find("Level/Tube")->GetComponent<TubeScript>();
    Play("W");
    ASSERT_TRUE(RunUntilRest());
    EXPECT_TRUE(path.currentlyEnabled);
    EXPECT_EQ(tube.LiveObjects(), 1);
    Play("D");  // off the button to the east
    EXPECT_TRUE(path.currentlyEnabled);

    // Rewinding that roll brings the cube back onto the button: the path
    // stays as it stood before the move, and the tube does not fire.
    Play("Z");
    EXPECT_TRUE(path.currentlyEnabled);
    EXPECT_EQ(path.activeHistory, (History{{0, true}}));
    EXPECT_EQ(tube.LiveObjects(), 1);
}

TEST_F(Paths, SaveWritesTheHistoryByNameAndLoadRestoresItWithTheStateOfItsNewestEntry) {
    LoadColumnWithButton("floor-button-activate");
    PathMapTo3D& path = PathNamed("Bridge");
    Play("WWWWWS");
    Play("K");
    EXPECT_EQ(SaveScript::infoToSave.pathHistories, "Bridge:4,t&");
    EXPECT_TRUE(engine.log.Contains("Bridge:4,t&"));

    Play("ZZ");
    ASSERT_FALSE(path.currentlyEnabled);
    ASSERT_EQ(KeyAt(0, 0, 6), "false");
    Play("L");
    EXPECT_EQ(PlayerScript::moveCount, 6);
    EXPECT_EQ(path.activeHistory, (History{{4, true}}));
    EXPECT_TRUE(path.currentlyEnabled);
    EXPECT_TRUE(Tiles("Bridge").activeSelf());
    EXPECT_EQ(KeyAt(0, 0, 6), "true");
    EXPECT_EQ(KeyAt(0, 0, 7), "true");
    EXPECT_TRUE(engine.log.Contains("4: True, "));

    // The rewinds after the load find the switch under the same move.
    Play("Z");
    EXPECT_TRUE(path.currentlyEnabled);
    Play("Z");
    EXPECT_FALSE(path.currentlyEnabled);
    EXPECT_TRUE(path.activeHistory.empty());
}

TEST_F(Paths, LoadTakesOnlyThePartNamedForThePath) {
    struct Case {
        const char* text;
        History history;
        bool on;
    };
    const Case cases[] = {
        {"Ramp:2,t&", {{7, false}}, true},              // no part: history and state kept
        {"Bridge:&Bridge:3,t&", {}, false},             // the first part counts; empty gives the start state
        {"Ramp:1,f&Bridge:3,t;9,f;5,t&", {{3, true}, {5, true}, {9, false}}, false},  // newest is move 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetGameStatics();
        Load(PathScene({"w", "w"}).Path("Bridge", {"w"}, false, {0, 3}));
        PathMapTo3D& path = PathNamed("Bridge");
        path.SetPathActive(true, false, false);
        path.activeHistory = {{7, false}};
        SaveInfo info;
        info.pathHistories = c.text;
        BroadcastMessage(Controller().LevelRoot(), "Load", std::any(info));
        EXPECT_EQ(path.activeHistory, c.history);
        EXPECT_EQ(path.currentlyEnabled, c.on);
        EXPECT_EQ(KeyAt(0, 0, 3), c.on ? "true" : "false");
    }
}

TEST_F(Paths, TheStateDumpListsEachPath) {
    LoadColumnWithButton("floor-button-toggle");
    Play("WWWWW");
    Json paths = DumpLevelState(engine)["paths"];
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]["name"], "Bridge");
    EXPECT_EQ(paths[0]["currentlyEnabled"], true);
    EXPECT_EQ(paths[0]["activeHistory"], Json({{"4", true}}));
}

}  // namespace
}  // namespace tumble::testing
