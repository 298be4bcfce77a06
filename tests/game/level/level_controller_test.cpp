// The level controller: start-up, the level flow, a win with its stars and
// progress, and the music object that outlives scene loads.
#include "support/level_fixture.h"

#include "game/devices/ColorController.h"
#include "game/registration.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/widgets.h"

namespace tumble::testing {
namespace {

const Rgba kWhite{1, 1, 1, 1};

class LevelController : public LevelFixture {
protected:
    // Two cells, z = 0 and 1, and the star thresholds `row` for every build
    // index up to `buildIndex`.
    void Open(Vec2 row, int buildIndex = 2) {
        ResetGameStatics();
        std::string rows;
        for (int i = 2; i <= std::max(buildIndex, 2); ++i)
            rows += (rows.empty() ? "" : ",") + ("[" + std::to_string(row.x) + "," + std::to_string(row.y) + "]");
        LoadSceneJson(LevelScene({{0, 0, 0}, {0, 0, 1}}, "{\"bestNumMoves\": [" + rows + "]}"), buildIndex);
        Frame();
    }
    // Plays `moves` - 1 moves, then the winning one, during whose roll the
    // level is won, as the goal does it.
    void WinWith(int moves) {
        std::string path;
        for (int i = 0; i + 1 < moves; ++i) path += i % 2 ? 'S' : 'W';
        Play(path);
        ASSERT_EQ(PlayerScript::moveCount, moves - 1);
        Press(moves % 2 ? Key::W : Key::S);
        ASSERT_FALSE(PlayerScript::allowRotate);
        Controller().Win();
        ASSERT_TRUE(RunUntilRest());
        ASSERT_EQ(PlayerScript::moveCount, moves);
    }
    std::string Label(const std::string& path) { return Find("Level/UI/" + path)->GetComponent<Text>()->text; }
    Rgba StarColour(int i) {
        return Find("Level/UI/Complete Panel/Stars/Star " + std::to_string(i))->GetComponent<Image>()->color;
    }
    bool Shown(const std::string& path) { return Find("Level/UI/" + path)->activeInHierarchy(); }
    SettingsStore& Settings() { return engine.settings(); }
};

TEST_F(LevelController, StartUpTitlesTheLevelAndSetsCameraColourAndPanels) {
    Settings().SetInt("Quality Level", 2);
    ResetGameStatics();
    LoadSceneJson(LevelScene({{0, 0, 0}}, R"({"startZoomDegrees": 75, "playerSpawnColorIndex": 3})"), 4);
    Frame();
    EXPECT_EQ(GameController::currentSceneIndex, 4);
    EXPECT_EQ(Label("Level Name"), "Level 3");
    EXPECT_EQ(Label("Move Count"), "0");
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_FALSE(Shown("Warning Panel"));
    EXPECT_FALSE(Shown("Complete Panel"));
    EXPECT_EQ(engine.qualityLevel(), 2);
    EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 75);
    EXPECT_EQ(PlayerScript::playerColorCon->thisColorIndex, 3);
    EXPECT_EQ(PlayerBody().gameObject().GetComponent<MeshRenderer>()->material.color, ColorController::colors[3]);
    // The cube is a child of the level root, at the spawn position.
    EXPECT_EQ(&Player().transform().root(), &Controller().LevelRoot().transform());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(LevelController, MoveCountLabelFollowsTheCounter) {
    Open({10, 15});
    Play("W");
    EXPECT_EQ(Label("Move Count"), "1");
    Play("S");
    EXPECT_EQ(Label("Move Count"), "2");
}

// The winning roll is still under way when the goal calls Win, so the moves
// used are the counter plus one. A star not earned turns white.
TEST_F(LevelController, StarsRateTheMovesUsedAgainstTheLevelsRow) {
    struct Case {
        Vec2 row;
        int moves;
        int stars;
        bool secondWhite, thirdWhite;
    };
    const Case cases[] = {
        {{10, 15}, 10, 3, false, false},
        {{10, 15}, 11, 2, false, true},
        {{10, 15}, 15, 2, false, true},
        {{10, 15}, 16, 1, true, true},
        // The two tests stand apart: a row whose two-star bound lies below
        // its three-star bound loses the second star alone.
        {{20, 10}, 15, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row.x << "/" << c.row.y << " with " << c.moves);
        Settings().DeleteAll();
        Open(c.row);
        WinWith(c.moves);
        EXPECT_TRUE(Controller().isWin);
        EXPECT_TRUE(Shown("Complete Panel"));
        EXPECT_EQ(Label("Complete Panel/Moves Used"), "Moves Used: " + std::to_string(c.moves));
        EXPECT_EQ(Label("Complete Panel/Stars/Star 1/Threshold"), "> " + std::to_string(static_cast<int>(c.row.y)));
        EXPECT_EQ(Label("Complete Panel/Stars/Star 2/Threshold"), "\u2264 " + std::to_string(static_cast<int>(c.row.y)));
        EXPECT_EQ(Label("Complete Panel/Stars/Star 3/Threshold"), "\u2264 " + std::to_string(static_cast<int>(c.row.x)));
        EXPECT_NE(StarColour(1), kWhite);
        EXPECT_EQ(StarColour(2) == kWhite, c.secondWhite);
        EXPECT_EQ(StarColour(3) == kWhite, c.thirdWhite);
        EXPECT_EQ(Settings().GetInt("Stars2"), c.stars);
    }
}

TEST_F(LevelController, ThresholdsThatAreNotWholeShowSevenDigits) {
    ResetGameStatics();
    LoadSceneJson(LevelScene({{0, 0, 0}, {0, 0, 1}}, R"({"bestNumMoves": [[2.5, 0.33333334]]})"));
    Frame();
    WinWith(1);
    EXPECT_EQ(Label("Complete Panel/Stars/Star 1/Threshold"), "> 0.3333333");
    EXPECT_EQ(Label("Complete Panel/Stars/Star 3/Threshold"), "\u2264 2.5");
}

// Build index 2 writes "Highest Unlocked Scene" 3 and "Stars2".
TEST_F(LevelController, WinNeverLowersTheStoredProgress) {
    struct Case {
        int storedHighest, storedStars;  // -1: absent
        int moves;
        int highest, stars;
    };
    const Case cases[] = {
        {-1, -1, 16, 3, 1},
        {1, 1, 10, 3, 3},
        {7, 3, 16, 7, 3},
        {3, 2, 11, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.storedHighest << "/" << c.storedStars << " with " << c.moves);
        Settings().DeleteAll();
        if (c.storedHighest >= 0) Settings().SetInt("Highest Unlocked Scene", c.storedHighest);
        if (c.storedStars >= 0) Settings().SetInt("Stars2", c.storedStars);
        Open({10, 15});
        WinWith(c.moves);
        EXPECT_EQ(Settings().GetInt("Highest Unlocked Scene"), c.highest);
        EXPECT_EQ(Settings().GetInt("Stars2"), c.stars);
    }
}

TEST_F(LevelController, NextLevelButtonShowsUnlessTheSceneIsTheLastOfTheBuild) {
    const int last = engine.sceneCountInBuildSettings() - 1;
    ASSERT_GE(last, 2);
    struct Case {
        int buildIndex;
        bool shown;
    };
    // Build index 1 is not a level, but stands for any scene with one after it.
    const Case cases[] = {{last, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildIndex);
        Open({10, 15}, c.buildIndex);
        EXPECT_FALSE(Shown("Complete Panel/Next Level"));
        WinWith(1);
        EXPECT_EQ(Shown("Complete Panel/Next Level"), c.shown);
    }
}

TEST_F(LevelController, AfterAWinPauseRewindAndKeysDoNothing) {
    Open({10, 15});
    input.PressKey(Key::W);
    input.PressKey(Key::S);
    Frame();
    ASSERT_EQ(PlayerScript::moveQueue.size(), 1u);
    Controller().Win();  // during the roll of W; S was waiting
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 1);
    Controller().PauseButton();
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    Controller().RewindButton();
    Press(Key::W);
    Seconds(1);
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_FALSE(Controller().allowRewind);
}

// A rewind waiting when the level is won ends without undoing anything: a
// won level stays won, with the keys unread and the rewind control off.
TEST_F(LevelController, ARewindWaitingWhenTheLevelIsWonUndoesNothing) {
    Open({10, 15});
    Play("W");
    input.PressKey(Key::S);
    Frame();
    Controller().RewindButton();
    Frames(3);
    Controller().Win();
    ASSERT_TRUE(RunUntilRest());
    Seconds(0.5f);
    EXPECT_TRUE(Controller().isWin);
    EXPECT_FALSE(Controller().allowRewind);
    EXPECT_FALSE(Controller().rewindRunning);
    Press(Key::W);
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    Seconds(0.5f);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(LevelController, PauseShowsThePanelStopsTimeAndResumeUndoesIt) {
    Open({10, 15});
    Play("W");
    Controller().PauseButton();
    EXPECT_TRUE(Shown("Pause Panel"));
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(PlayerScript::restrictAllInput);
    EXPECT_EQ(PlayerScript::posAtPause, Vec3Int(0, 1, 1));
    Controller().ResumeButton();
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
}

TEST_F(LevelController, RestartAsksFirstAndThenReloadsWithFreshFlags) {
    LoadBuildIndex(2);
    Frame();
    Play("WW");
    Controller().RestartButtonPress();
    EXPECT_TRUE(Shown("Warning Panel"));
    Controller().OnNoButton();
    EXPECT_FALSE(Shown("Warning Panel"));
    Controller().PauseButton();
    PlayerScript::allowLeft = false;  // as a gate leaves it
    Controller().OnYesButton();
    // The flags are reset at once; the new scene comes on the next frame.
    EXPECT_TRUE(PlayerScript::allowLeft);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    Frames(2);
    EXPECT_EQ(engine.activeBuildIndex(), 2);
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(Label("Move Count"), "0");
    EXPECT_FALSE(Shown("Pause Panel"));
}

TEST_F(LevelController, SpaceRestartsTheLevel) {
    LoadBuildIndex(2);
    Frame();
    Play("WW");
    Press(Key::Space);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 2);
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(LevelController, FLoadsTheNextScene) {
    Open({10, 15}, 1);
    Press(Key::F);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 2);
}

TEST_F(LevelController, FOnTheLastSceneIsRefusedAndTheLevelGoesOn) {
    const int last = engine.sceneCountInBuildSettings() - 1;
    Open({10, 15}, last);
    Press(Key::F);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), last);
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 1);
}

TEST_F(LevelController, SkipUnlocksAndLoadsTheNextSceneUnlessThisIsTheLast) {
    struct Case {
        int storedHighest;  // -1: absent
        int highest;
    };
    const Case cases[] = {{-1, 2}, {1, 2}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedHighest);
        Settings().DeleteAll();
        if (c.storedHighest >= 0) Settings().SetInt("Highest Unlocked Scene", c.storedHighest);
        Open({10, 15}, 1);
        Controller().SkipButton();
        Frame();
        EXPECT_EQ(engine.activeBuildIndex(), 2);
        EXPECT_EQ(Settings().GetInt("Highest Unlocked Scene"), c.highest);
    }
    const int last = engine.sceneCountInBuildSettings() - 1;
    Settings().DeleteAll();
    Open({10, 15}, last);
    Controller().SkipButton();
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), last);
    EXPECT_FALSE(Settings().HasKey("Highest Unlocked Scene"));
}

TEST_F(LevelController, HomeLoadsTheMainMenu) {
    Open({10, 15});
    Controller().HomeButton();
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 0);
}

// The menu and the first level both hold a music object.
TEST_F(LevelController, OneMusicObjectSurvivesReEnteringScenes) {
    LoadBuildIndex(0);
    Frame();
    GameObject* first = engine.FindWithTag("Music");
    ASSERT_NE(first, nullptr);
    auto loadAndCheck = [&](int buildIndex) {
        SCOPED_TRACE(buildIndex);
        ASSERT_TRUE(engine.LoadScene(buildIndex));
        Frames(2);
        ASSERT_EQ(engine.activeBuildIndex(), buildIndex);
        auto music = engine.FindGameObjectsWithTag("Music");
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0], first);
    };
    loadAndCheck(2);
    loadAndCheck(2);
    loadAndCheck(0);
    loadAndCheck(2);
}

// Found by the soak: keys pressed during a roll and still queued when the
// level restarts were played in the fresh level.
TEST_F(LevelController, ARestartDropsTheKeysStillQueued) {
    LoadBuildIndex(2);
    Frames(2);
    Vec3Int start = PlayerCell();
    for (Key k : {Key::W, Key::D, Key::D, Key::W}) Press(k);
    ASSERT_FALSE(PlayerScript::moveQueue.empty()) << "the keys queue behind the first roll";
    Press(Key::Space);
    Frames(120);
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), start);
}

}  // namespace
}  // namespace tumble::testing
