// Redo: after rewinds the undone moves come back one per press, in the
// order they were first played, and leave the level as it was before the
// rewinds (blocks, teleports and paint included); a new move clears them.
#include "game/assist/assist_fixture.h"

namespace tumble::testing {
namespace {

class Redo : public AssistFixture {};

struct RedoCase {
    std::string level;
    size_t moves;  // the first moves of the level's stored solution
    int rewinds;
};

TEST_F(Redo, RewoundMovesComeBackInOrderAndRestoreTheState) {
    const RedoCase cases[] = {
        {"level-02.json", 5, 2},  // the second push of the block and the roll before it
        {"level-02.json", 5, 3},  // back to before the first push
        {"level-05.json", 4, 3},  // teleporters
        {"level-06.json", 7, 3},  // paint pads and colour gates
    };
    for (const RedoCase& c : cases) {
        int level = Level(c.level);
        std::string moves = StoredSolution(level).substr(0, c.moves);
        SCOPED_TRACE(c.level + " " + moves + ", " + std::to_string(c.rewinds) + " rewinds");
        LoadBuildIndex(level);
        std::vector<Vec3Int> cells;  // after each move
        for (char m : moves) {
            Play(std::string(1, m));
            cells.push_back(PlayerCell());
        }
        ASSERT_EQ(PlayerScript::moveCount, static_cast<int>(moves.size()));
        Json before = State();
        Play(std::string(static_cast<size_t>(c.rewinds), 'Z'));
        ASSERT_EQ(Assist().timeline().redo().size(), static_cast<size_t>(c.rewinds));
        ASSERT_TRUE(Assist().CanRedo());
        for (int i = c.rewinds; i > 0; --i) {
            Play("Y");
            size_t done = moves.size() - static_cast<size_t>(i) + 1;
            EXPECT_EQ(PlayerCell(), cells[done - 1]) << "after redoing move " << done;
            EXPECT_EQ(PlayerScript::moveCount, static_cast<int>(done));
        }
        EXPECT_FALSE(Assist().CanRedo());
        EXPECT_EQ(State(), before);
        EXPECT_EQ(Assist().timeline().Letters(), moves);
    }
}

TEST_F(Redo, IsThePressOfTheUndoneControlsLaunchesIncluded) {
    // Whatever the rewinds left behind, a redo does what giving the undone
    // controls again would: on the tube level a redone roll fires the tubes
    // it fired before.
    const RedoCase cases[] = {
        {"level-04.json", 6, 2},  // DDDD R W: the second redo is a roll and a launch
        {"level-04.json", 8, 3},
        {"level-02.json", 7, 3},  // the block pushed off the board and back
    };
    for (const RedoCase& c : cases) {
        int level = Level(c.level);
        std::string moves = StoredSolution(level).substr(0, c.moves) + std::string(static_cast<size_t>(c.rewinds), 'Z');
        SCOPED_TRACE(c.level + " " + moves);
        LoadBuildIndex(level);
        Play(moves);
        std::string undone;
        for (auto it = Assist().timeline().redo().rbegin(); it != Assist().timeline().redo().rend(); ++it)
            undone += it->letters;
        Play(std::string(Assist().timeline().redo().size(), 'Y'));
        Json redone = State();
        LoadBuildIndex(level);
        Play(moves + undone);
        EXPECT_EQ(State(), redone) << "the controls undone: " << undone;
    }
}

TEST_F(Redo, ANewMoveClearsTheList) {
    LoadSceneJson(LevelScene(Floor(0, 0, 0, 3)));
    Play("WWZZ");
    ASSERT_TRUE(Assist().CanRedo());
    Play("W");
    EXPECT_FALSE(Assist().CanRedo());
    EXPECT_TRUE(Assist().timeline().redo().empty());
    // A redo that is itself a move does not clear what is left to redo.
    Play("WZZ");
    Play("Y");
    EXPECT_TRUE(Assist().CanRedo());
    Play("Y");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 2));
}

TEST_F(Redo, AMoveIntoTheVoidIsANewMoveAndLeavesNoStep) {
    // A strip one tile wide: D falls off it and comes back by itself.
    LoadSceneJson(LevelScene(Floor(0, 0, 0, 3)));
    Play("WZ");
    ASSERT_TRUE(Assist().CanRedo());
    Play("D");
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_TRUE(Assist().timeline().steps().empty());
    EXPECT_FALSE(Assist().CanRedo());
}

TEST_F(Redo, TheYKeyAndTheButtonRedo) {
    LoadSceneJson(LevelScene(Floor(0, 0, 0, 3)));
    Play("WWZZ");
    Press(Key::Y);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 1);
    // The level-root button is bound to the same control.
    GameObject* button = Find("Level/UI/Redo Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<Button>()->interactable);
    button->GetComponent<Button>()->Click();
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 2);
    Frame();
    EXPECT_FALSE(button->GetComponent<Button>()->interactable);
}

TEST_F(Redo, YInAMoveStringIsGivenWhenRedoWouldWork) {
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 2)));
    Play("WDD");
    Json straight = State();
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 2)));
    // The Ys wait for each rewind to finish and each redo to land.
    Play("WDDZZYZYY");
    EXPECT_EQ(State(), straight);
    EXPECT_FALSE(LogHas("gave up"));
    // With nothing to redo the letter is never given.
    Play("Y");
    EXPECT_TRUE(LogHas("moves: gave up on 'Y'"));
    EXPECT_EQ(State()["player"], straight["player"]);
}

}  // namespace
}  // namespace tumble::testing
