// A save and its load give back the level exactly, on every shipped level:
// along the stored solution, save, wander off (moves and rewinds), load,
// and the level is the one saved; rewinds from the loaded level give the
// levels the same rewinds give without the detour; and the rest of the
// solution then wins with the stars it wins with when played straight.
//
// Every third point of each solution by default; TUMBLE_FULL_DETOUR=1 takes
// every point.
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "platform/core/random.h"
#include "support/level_fixture.h"
#include "support/sanitizer_build.h"
#include "support/shipped_level.h"

#include <cstdlib>

namespace tumble::testing {
namespace {

std::vector<int> Levels() {
    std::vector<int> out;
    int n = static_cast<int>(ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data").size());
    for (int i = 2; i < n; ++i) out.push_back(i);
    return out;
}

// The level a player can see or that decides what comes next. Bullets in
// flight, the log and the pause's cell are not part of it; nor is
// detectTeleports, which every move sets as it starts and only a pad's
// task under way reads (a load leaves none). A block out of play keeps
// falling, hidden, and where it has got to is not state.
Json Snapshot(Engine& engine) {
    Json s = DumpLevelState(engine, false);
    s.erase("bullets");
    s["statics"].erase("posAtPause");
    s["statics"].erase("detectTeleports");
    if (s.contains("blocks"))
        for (auto& b : s["blocks"])
            if (b.value("isFall", false)) {
                b.erase("cell");
                b.erase("eulerY");
            }
    return s;
}

class SaveLoadDetour : public LevelFixture, public ::testing::WithParamInterface<int> {
protected:
    void Fresh() {
        ResetGameStatics();
        LoadBuildIndex(GetParam());
        ASSERT_TRUE(RunUntilRest());
        // The detectors' first look at the board ends a frame after the first rest.
        Frames(2);
        ASSERT_TRUE(RunUntilRest());
    }
    // Pause and save or load at once, whatever is under way (the driver's K
    // and L wait for rest), and the level as the call leaves it: the
    // bullets fired in the notice's second after it are not the load's doing.
    Json SaveNow() {
        Controller().PauseButton();
        Controller().SaveButton();
        Frame();  // blocks made by a load show their colour on their first frame
        Json s = Snapshot(engine);
        RunUntilRest();
        return s;
    }
    Json LoadNow() {
        Controller().PauseButton();
        Controller().LoadButton();
        Frame();
        Json s = Snapshot(engine);
        RunUntilRest();
        return s;
    }
};

TEST_P(SaveLoadDetour, LoadGivesBackTheSavedLevelAndTheSolutionStillWins) {
    const std::string file = ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data")[static_cast<size_t>(GetParam())];
    const std::string solution = StoredSolution(file);
    const bool full = std::getenv("TUMBLE_FULL_DETOUR") && std::string(std::getenv("TUMBLE_FULL_DETOUR")) == "1";

    // Straight through: the stars to win with.
    Fresh();
    Play(solution);
    ASSERT_TRUE(Controller().isWin) << file;
    const int stars = Controller().lastStars;

    Fresh();
    Random random(7000u + static_cast<uint32_t>(GetParam()));
    const char letters[] = {'W', 'A', 'S', 'D', 'Z'};
    for (size_t i = 0; i < solution.size(); ++i) {
        if (full || i % (kSanitizerBuild ? 6 : 3) == 0) {
            const std::string where = file + " after " + solution.substr(0, i);
            const Json saved = SaveNow();
            // Rewinds without the detour, as far as two moves back.
            std::vector<Json> rewound;
            for (int r = 0; r < 2 && PlayerScript::moveCount > 0; ++r) {
                Play("Z");
                rewound.push_back(Snapshot(engine));
            }
            ASSERT_EQ(LoadNow(), saved) << where << ": loaded after rewinds";
            // The detour: a few moves and rewinds, then back.
            std::string detour;
            for (int k = 0; k < 4; ++k) detour += letters[static_cast<int>(random.Range(0, 4.999f))];
            Play(detour);
            if (Controller().isWin) {
                // Won on the way: a won level takes no load; into the level anew.
                Fresh();
                detour += ", won, restarted";
            }
            ASSERT_EQ(LoadNow(), saved) << where << ": loaded after " << detour;
            for (size_t r = 0; r < rewound.size(); ++r) {
                Play("Z");
                ASSERT_EQ(Snapshot(engine), rewound[r]) << where << ": rewind " << r + 1 << " after a load";
            }
            ASSERT_EQ(LoadNow(), saved) << where << ": loaded again";
        }
        Play(std::string(1, solution[i]));
    }
    ASSERT_TRUE(Controller().isWin) << file << ": the solution no longer wins after the detours: " << DumpLevelState(engine, true).dump();
    EXPECT_EQ(Controller().lastStars, stars) << file;
}

INSTANTIATE_TEST_SUITE_P(Levels, SaveLoadDetour, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& param) { return "BuildIndex" + std::to_string(param.param); });

}  // namespace
}  // namespace tumble::testing
