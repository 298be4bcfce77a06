// The solver's state key holds what bullets repaint without a history of
// its own: a spike or a goal of another colour is another state (a thorn
// repainted by a bullet lets the cube through; merged with the unpainted
// state, the search would lose every way that needs the paint).
#include "game/assist/Solver.h"
#include "game/devices/ColorController.h"
#include "support/level_fixture.h"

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

}  // namespace
}  // namespace tumble::testing
