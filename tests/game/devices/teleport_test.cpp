// Teleporter pads: a trip there and back on a pair with its history and
// rewind, the falling cube, and blocks on pads.
#include "game/board/block_scene.h"
#include "game/devices/TeleportScript.h"
#include "game/level/LevelState.h"
#include "support/shipped_level.h"

namespace tumble::testing {
namespace {

class Teleport : public BlockFixture {
protected:
    // A pad whose cube stands on `cell`, sending to the pad named `target`.
    static Json Pad(const std::string& name, Vec3Int cell, const std::string& target) {
        return {{"template", "teleporter"},
                {"name", name},
                {"position", {cell.x, cell.y - 0.5f, cell.z}},
                {"overrides", {{"TeleportScript", {{"targetTeleport", target}}}}}};
    }
    TeleportScript& PadAt(const std::string& name) { return *Find(name)->GetComponent<TeleportScript>(); }
};

// Two columns x = 0 and x = 3, z = 0..2; pad A on (0, 1, 1), pad B on (3, 1, 1).
BlockScene TwoColumns() {
    BlockScene s;
    s.Floor(0, 0, 0, 2).Floor(3, 3, 0, 2);
    return s;
}

TEST_F(Teleport, ThereAndBackOnAPairThenRewindStartsFromTheSendingPad) {
    Load(TwoColumns().Add(Pad("A", {0, 1, 1}, "B")).Add(Pad("B", {3, 1, 1}, "A")));
    Frames(2);

    Play("W");  // onto A at move count 0: sent to B, key 1
    EXPECT_EQ(PlayerCell(), Vec3Int(3, 1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_FALSE(PadAt("B").allowTeleport);
    EXPECT_TRUE(PadAt("A").allowTeleport);  // the cube left it
    ASSERT_EQ(Player().teleportHistory.size(), 1u);
    EXPECT_EQ(Player().teleportHistory.at(1), Vec3Int(0, 1, 1));

    Play("W");  // off B: re-armed
    EXPECT_TRUE(PadAt("B").allowTeleport);
    Play("S");  // back onto B at move count 2: sent to A, key 3
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_FALSE(PadAt("A").allowTeleport);
    EXPECT_EQ(Player().teleportHistory.at(3), Vec3Int(3, 1, 1));

    Json state = DumpLevelState(engine);
    EXPECT_EQ(state["player"]["teleportHistory"]["3"], Json::array({3, 1, 1}));
    ASSERT_EQ(state["teleporters"].size(), 2u);
    EXPECT_EQ(state["teleporters"][0]["cell"], Json::array({0, 1, 1}));
    EXPECT_EQ(state["teleporters"][0]["allowTeleport"], false);

    // Rewinding move 3 puts the cube on B (the pad that sent it) and rolls
    // it back off B's cell, to the north.
    Play("Z");
    EXPECT_EQ(PlayerCell(), Vec3Int(3, 1, 2));
    EXPECT_EQ(PlayerScript::moveCount, 2);
    EXPECT_EQ(Player().teleportHistory.count(3), 0u);
    // Move 2 is undone by a rewind roll onto B, which does not send the cube.
    Play("Z");
    EXPECT_EQ(PlayerCell(), Vec3Int(3, 1, 1));
    // Move 1 starts again from A.
    Play("Z");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_TRUE(Player().teleportHistory.empty());
}

TEST_F(Teleport, AFallingCubeIsNotSentAndDoesNotReArmAPad) {
    // A stand-in for one of the cube's side colliders, moved by hand.
    Load(TwoColumns()
             .Add(Pad("A", {0, 1, 1}, "B"))
             .Add(Pad("B", {3, 1, 1}, "A"))
             .Add({{"name", "Probe"},
                   {"tag", "Player Collider"},
                   {"position", {0, 1, 5}},
                   {"components", Json::array({{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}})}}));
    Frames(2);
    Transform& probe = Find("Probe")->transform();

    PlayerScript::isFall = true;
    probe.SetPosition({0, 1, 1});
    Seconds(0.5f);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_TRUE(Player().teleportHistory.empty());

    PadAt("A").allowTeleport = false;
    probe.SetPosition({0, 1, 5});
    Frames(2);
    EXPECT_FALSE(PadAt("A").allowTeleport);

    // The same leave with the cube not falling re-arms the pad.
    PlayerScript::isFall = false;
    probe.SetPosition({0, 1, 1});
    Frames(2);
    PadAt("A").allowTeleport = false;
    probe.SetPosition({0, 1, 5});
    Frames(2);
    EXPECT_TRUE(PadAt("A").allowTeleport);
}

TEST_F(Teleport, BlocksAreNeverSentAndABlockLeavingAPadReArmsIt) {
    BlockScene s;
    s.Floor(0, 0, 0, 4).Floor(3, 3, 2, 2).Add(Pad("A", {0, 1, 2}, "B")).Add(Pad("B", {3, 1, 2}, "A"));
    Load(s.Put("moveable-box", {0, 1, 1}));
    Frames(2);

    Play("W");  // the block slides onto A
    Seconds(1);
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 2));
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_TRUE(Player().teleportHistory.empty());

    // Disarmed, A can only be re-armed by the block sliding off it; the cube
    // rolling in behind the block is then sent on.
    PadAt("A").allowTeleport = false;
    Play("W");
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 3));
    EXPECT_TRUE(PadAt("A").allowTeleport);
    EXPECT_EQ(PlayerCell(), Vec3Int(3, 1, 2));
}


// The shipped level in level-05.json, played by its stored solution.
class JumpPadsLevel : public BlockFixture {
protected:
    Json PlayStoredSolution() {
        LoadBuildIndex(BuildIndexOf("level-05.json"));
        Play(StoredSolution("level-05.json"));
        return DumpLevelState(engine);
    }
};

TEST_F(JumpPadsLevel, TheStoredSolutionWinsWithThreeStars) {
    Json state = PlayStoredSolution();
    EXPECT_EQ(state["isWin"], true);
    EXPECT_EQ(state["stars"], 3);
    // Two jumps: onto the middle island and, one way, onto the goal's.
    EXPECT_EQ(state["player"]["teleportHistory"].size(), 2u);
}

}  // namespace
}  // namespace tumble::testing
