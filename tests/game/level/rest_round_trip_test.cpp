// Press strings on shipped levels that once gave back a level other than the
// one they should: each row plays two strings that must end in the same level
// at rest, in settled play (each press once the level has come to rest) or in
// quick play (each press as soon as the controls take it).
//   - a save after a launch was taken back, then a load;
//   - a load of a save holding a block pushed off the board, then rewinds;
//   - the rewind of a knock-out after a pad painted the cube on its way;
//   - a redone launch with a rewind pressed while its move rolls;
//   - a rewind back onto a cell that lost its support under the resting cube;
//   - a move off a toggle button after a fall there undid itself, then a
//     rewind and a redo, or a save and a load;
//   - a redo, after a load, of a launch made before the save;
//   - a block thrown onto a paint pad or a one-use button, then a move and its rewind;
//   - a second block thrown onto a cell a block still holds, then a save and a load;
//   - a block thrown onto the cube standing on a teleporter, then a move and its rewind.
// And a save's notice, ending after the win, leaves the controls locked.
#include "game/registration.h"
#include "support/level_fixture.h"
#include "support/rest_state.h"

namespace tumble::testing {
namespace {

struct Row {
    const char* what;
    int buildIndex;
    const char* keys;
    const char* same;  // the presses that must give the same level
    bool quick;        // `keys` in quick play; `same` is always settled
    const char* fixture = nullptr;  // a scene under tests/fixtures/ instead of the shipped level
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

class RestRoundTrip : public LevelFixture, public ::testing::WithParamInterface<Row> {
protected:
    Json Played(const Row& row, const std::string& keys, bool quick) {
        ResetGameStatics();
        if (row.fixture)
            LoadFixture(row.fixture);
        else
            LoadBuildIndex(row.buildIndex);
        EXPECT_TRUE(RunUntilRest());
        if (quick)
            Play(keys);
        else
            for (char c : keys) Play(std::string(1, c));
        return RestState(engine);
    }
};

TEST_P(RestRoundTrip, EndsInTheSameLevel) {
    const Row& row = GetParam();
    const Json expected = Played(row, row.same, false);
    const Json got = Played(row, row.keys, row.quick);
    EXPECT_EQ(Json::diff(expected, got), Json::array()) << row.what << ": " << row.keys << " against " << row.same;
}

const Row kRows[] = {
    {"a save after a launch taken back loads", 10, "DRZKDRL", "DRZ", false},
    {"a block pushed off the board comes back to the cell it left after a load", 11, "ZSWAKAZSSASZAWWKWDLZZ",
     "ZSWAKAZSSASZAWWZZ", false},
    {"a knock-out's rewind gives the colour back", 14, "SADDWDDZ", "SADDWD", false},
    {"a roll back onto a cell whose span a thrown block switched off under the resting cube stands there", 25,
     "SZDWKWSZDDRWWRDZ", "SZDWKWSZDDRWWR", false},
    {"a redone launch belongs to its move when a rewind follows at once", 10, "WDZZDAAWWSKZDSZRZYZ",
     "WDZZDAAWWSKZDSZRZYZ", true},
    // Build 16: the A rolls off the board from a toggle button and the fall undoes itself.
    {"a fall's undo puts the cube back felt: a redo of the roll off the button gives what the roll gave", 16, "WDWASZY",
     "WDWAS", false},
    {"a fall's undo puts the cube back felt: a save and load there change nothing", 16, "WDWAKLS", "WDWAS", false},
    {"a launch before the first move, made before a save, is redone after the load and two rewinds", 23,
     "WAZRDAKLZSKZZY", "WAZRDAKLZSKZ", false},
    // The same three, each key pressed as soon as the controls take it.
    {"quick: a fall's undo puts the cube back felt: a redo of the roll off the button gives what the roll gave", 16,
     "WDWASZY", "WDWAS", true},
    {"quick: a fall's undo puts the cube back felt: a save and load there change nothing", 16, "WDWAKLS", "WDWAS", true},
    {"quick: a launch before the first move, made before a save, is redone after the load and two rewinds", 23,
     "WAZRDAKLZSKZZY", "WAZRDAKLZSKZ", true},
    // Two tubes: one throws onto a red pad, the other onto a one-use button of another colour than the block's.
    {"a thrown block's landing paints it and uses the button up before the level is at rest", 2, "RWZ", "R", false,
     "level/throws-onto-devices.json"},
    {"a block thrown onto a cell a block holds breaks, so the save of that level loads", 2, "RWRKWL", "RWR", false,
     "level/throws-onto-devices.json"},
    {"a block breaking on the cube that stands on a teleporter leaves the pad disarmed at rest", 2, "RWZ", "R", false,
     "level/short-throw-onto-cube-on-pad.json"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RestRoundTrip, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& p) { return "Row" + std::to_string(p.index); });

class SaveNotice : public LevelFixture {};

TEST_F(SaveNotice, EndingAfterTheWinLeavesTheControlsLocked) {
    // Level 1 won by the last of these presses while the save's notice is still up.
    ResetGameStatics();
    LoadBuildIndex(2);
    Play("SAWDWKZWW");
    ASSERT_TRUE(Controller().isWin);
    Seconds(3);
    EXPECT_TRUE(PlayerScript::restrictAllInput);
}

}  // namespace
}  // namespace tumble::testing
