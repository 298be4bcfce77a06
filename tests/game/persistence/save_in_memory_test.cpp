// The level taken in memory as a save keeps it, and put back later, is the
// level taken, on every shipped level: along the stored solution, take the
// level, wander off (moves and rewinds), put it back, and the level is the
// one taken; the rest of the solution then wins with the stars it wins with
// when played straight (where no bullets fly: bullets in flight put back
// part from their stream as it was, and the solver replays those levels).
#include "game/devices/BulletSpawnerScript.h"
#include "game/persistence/SaveScript.h"
#include "game/registration.h"
#include "platform/core/random.h"
#include "support/level_fixture.h"
#include "support/rest_state.h"
#include "support/sanitizer_build.h"
#include "support/shipped_level.h"

namespace tumble::testing {
namespace {

std::vector<int> Levels() {
    std::vector<int> out;
    int n = static_cast<int>(ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data").size());
    for (int i = 2; i < n; ++i) out.push_back(i);
    return out;
}

class SaveInMemory : public LevelFixture, public ::testing::WithParamInterface<int> {
protected:
    void Fresh() {
        ResetGameStatics();
        LoadBuildIndex(GetParam());
        ASSERT_TRUE(RunUntilRest());
        Frames(2);  // the detectors' first look at the board
        ASSERT_TRUE(RunUntilRest());
    }
    SaveScript& Save() { return *Controller().save; }
};

TEST_P(SaveInMemory, PutBackIsTheLevelTakenAndTheSolutionStillWins) {
    const std::string file = ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data")[static_cast<size_t>(GetParam())];
    const std::string solution = StoredSolution(file);

    Fresh();
    Play(solution);
    ASSERT_TRUE(Controller().isWin) << file;
    const int stars = Controller().lastStars;

    Fresh();
    Random random(9100u + static_cast<uint32_t>(GetParam()));
    const char letters[] = {'W', 'A', 'S', 'D', 'Z'};
    for (size_t i = 0; i < solution.size(); ++i) {
        if (i % (kSanitizerBuild ? 6 : 3) == 0) {
            const std::string where = file + " after " + solution.substr(0, i);
            SaveInfo info;
            SaveSidecar sidecar;
            Save().Capture(info, sidecar);
            const Json taken = RestState(engine);
            std::string detour;
            for (int k = 0; k < 3; ++k) detour += letters[static_cast<int>(random.Range(0, 4.999f))];
            Play(detour);
            if (Controller().isWin) {
                Fresh();
                detour += ", won, restarted";
            }
            Save().Restore(info, sidecar);
            Frame();  // blocks put back show their colour on their first frame
            ASSERT_EQ(RestState(engine), taken) << where << ": put back after " << detour;
        }
        Play(std::string(1, solution[i]));
    }
    if (!engine.FindObjectsOfType<BulletSpawnerScript>().empty()) return;
    ASSERT_TRUE(Controller().isWin) << file << ": the solution no longer wins after the detours";
    EXPECT_EQ(Controller().lastStars, stars) << file;
}

INSTANTIATE_TEST_SUITE_P(Levels, SaveInMemory, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& param) { return "BuildIndex" + std::to_string(param.param); });

}  // namespace
}  // namespace tumble::testing
