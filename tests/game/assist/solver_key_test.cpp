// The solver's state key holds what bullets repaint without a history of
// its own: a spike or a goal of another colour is another state (a thorn
// repainted by a bullet lets the cube through; merged with the unpainted
// state, the search would lose every way that needs the paint).
#include "game/assist/Solver.h"
#include "game/devices/ColorController.h"
#include "game/registration.h"
#include "platform/core/random.h"
#include "support/level_fixture.h"
#include "support/sanitizer_build.h"
#include "support/shipped_level.h"

#include <map>

namespace tumble::testing {
namespace {

class SolverKey : public LevelFixture {};

TEST_F(SolverKey, ASpikeOrGoalRepaintedIsAnotherState) {
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 1), "{}",
                             R"({"template": "spike", "name": "Thorn", "position": [2, 1, 1]},
                                {"template": "goal-block", "name": "Goal", "position": [1, 0, 2]})"));
    Frame();
    ColorController* thorn = Find("Thorn")->GetComponent<ColorController>();
    ColorController* goal = Find("Goal")->GetComponent<ColorController>();
    ASSERT_TRUE(thorn && goal);
    const std::string start = SolverStateKey(engine);

    thorn->SetColor(3);
    const std::string thornPainted = SolverStateKey(engine);
    EXPECT_NE(thornPainted, start);
    goal->SetColor(3);
    EXPECT_NE(SolverStateKey(engine), thornPainted);

    thorn->SetColor(1);  // both back as they were
    goal->SetColor(0);
    EXPECT_EQ(SolverStateKey(engine), start);
}

// A one-use floor button used on the way is another state, though the
// cube stands where it stood (the button can open nothing again).
TEST(SolverKeyShipped, AUsedButtonIsAnotherState) {
    Solver solver;
    std::string error;
    ASSERT_TRUE(solver.Open(std::string(TUMBLE_SOURCE_DIR) + "/data", error)) << error;
    const int level = BuildIndexOf("level-21.json");
    EXPECT_NE(solver.KeyAfter(level, "DDSDD"), solver.KeyAfter(level, "DDSDDDA"));
}

// The compact key and the level's dump (less what only records the way)
// tell the same states apart: on every shipped level, along a random walk
// of moves and rewinds, two states have equal compact keys exactly when
// their text keys are equal.
TEST_F(SolverKey, CompactAndTextKeysTellTheSameStatesApart) {
    const std::vector<std::string> scenes = ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data");
    const char letters[] = {'W', 'A', 'S', 'D', 'Z', 'Z'};
    for (int level = 2; level < static_cast<int>(scenes.size()); level += kSanitizerBuild ? 3 : 1) {
        SCOPED_TRACE(scenes[static_cast<size_t>(level)]);
        ResetGameStatics();
        LoadBuildIndex(level);
        ASSERT_TRUE(RunUntilRest());
        Frames(kSolverSettleFrames);
        Random random(500u + static_cast<uint32_t>(level));
        std::map<std::string, std::string> textOf, compactOf;
        char last = 'Z';
        for (int i = 0; i < 30 && !Controller().isWin; ++i) {
            const std::string compact = SolverStateKey(engine), text = SolverStateKeyJson(engine);
            auto [c, newCompact] = textOf.emplace(compact, text);
            auto [t, newText] = compactOf.emplace(text, compact);
            EXPECT_EQ(c->second, text) << "one compact key for two states, after " << i << " presses";
            EXPECT_EQ(t->second, compact) << "two compact keys for one state, after " << i << " presses";
            if (newCompact != newText) break;
            // Often straight back again: the same cell with something used or
            // switched on the way is another state.
            const char back = last == 'W' ? 'S' : last == 'S' ? 'W' : last == 'A' ? 'D' : last == 'D' ? 'A' : 'Z';
            last = i % 2 == 0 ? letters[static_cast<int>(random.Range(0, 5.999f))] : back;
            Play(std::string(1, last));
            Frames(kSolverSettleFrames);
        }
    }
}

}  // namespace
}  // namespace tumble::testing
