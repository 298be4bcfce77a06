// Launch tubes: the arc, the quota, the cube held while a block flies and
// the keys that wait for its landing, the landing snap, refused launches,
// landings on a cell something already holds, and the shipped tube level.
#include "game/board/block_scene.h"

#include "game/devices/TubeScript.h"
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/physics/rigid_body.h"
#include "support/shipped_level.h"

#include <algorithm>
#include <cmath>

namespace tumble::testing {
namespace {

constexpr const char* kQuotaMessage = "TOO MANY OBJECTS IN SCENE - ABOVE SET QUOTA";

class Tube : public BlockFixture {
protected:
    // The example arc: a tube at (0, 0, 0) aimed at (4, 0, 0) with apex
    // height 1 under gravity -8. The floor is one level down, so the block
    // lands on a supported cell; the player waits out of the arc's way.
    static BlockScene Scene(Json tube = Json::object()) {
        BlockScene s;
        s.controller["spawnPos"] = {0, 0, -3};
        s.Floor(-1, 5, -4, 1, -1);
        Json fields = {{"targetPos", {4, 0, 0}}, {"launchHeight", 1}, {"gravity", -8}, {"maxNumberOfObjectsInGame", 1},
                       {"launchedObjectRotation", {0, 90, 0}}};
        fields.update(tube);
        Json o = {{"template", "launch-tube"}, {"name", "Tube"}, {"position", {0, 0, 0}}, {"overrides", {{"TubeScript", fields}}}};
        s.Add(o);
        return s;
    }
    TubeScript& TheTube() { return *Find("Tube")->GetComponent<TubeScript>(); }
    size_t Blocks() { return Controller().moveables.size(); }
    // Presses R and runs the frames until the tubes have fired: the key's
    // launch waits for the level to be at rest, so it starts on a later frame.
    void Throw() {
        Press(Key::R);
        ASSERT_TRUE(TheTube().launchPending);
        for (int i = 0; i < 10 && TheTube().launchPending; ++i) Frame();
        ASSERT_FALSE(TheTube().launchPending);
    }
    // A block is in flight and the cube waits for its landing.
    bool Flying() { return TheTube().IsLaunching() && !PlayerScript::allowRotate; }
    bool PlayUnlocked() { return !PlayerScript::restrictAllInput && PlayerScript::allowRotate && Controller().allowRewind; }
    int LogCount(const std::string& line) {
        int n = 0;
        for (const std::string& l : engine.log.Lines()) n += l == line ? 1 : 0;
        return n;
    }
};

TEST_F(Tube, ExampleArcGivesVelocityFourFourZeroAndLandsAfterOneSecond) {
    Load(Scene());
    Throw();
    ASSERT_EQ(Blocks(), 1u);
    MoveableScript& block = Block(0);
    RigidBody* body = Root(block).gameObject().GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    // Set in the launch's first step; no physics step has run since.
    EXPECT_EQ(body->velocity, Vec3(4, 4, 0));
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(Root(block).gameObject().GetComponentInChildren<DisintegrationScript>()->destroyOnObstructedLanding);
    EXPECT_EQ(&Root(block).parent()->gameObject(), &Controller().LevelRoot());

    // Flight time 1 s of game time, ended on a whole frame.
    int frames = 0;
    while (TheTube().IsLaunching() && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(RootPos(block), Vec3(4, 0, 0));
    EXPECT_LT(Distance(Root(block).eulerAngles(), Vec3(0, 90, 0)), 0.01f);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FALSE(block.disintegration->destroyOnObstructedLanding);
    EXPECT_TRUE(PlayUnlocked());
}

TEST_F(Tube, StraightDownTargetGivesVerticalVelocityOnly) {
    Load(Scene({{"targetPos", {0, -2, 0}}}));
    TheTube().StartCoroutine("Launch");  // as a floor button does, by name
    ASSERT_EQ(Blocks(), 1u);
    Vec3 v = Root(Block(0)).gameObject().GetComponent<RigidBody>()->velocity;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.y, 4.0f);
}

TEST_F(Tube, MoveAndRewindPressedDuringTheFlightWaitForTheLanding) {
    {
        SCOPED_TRACE("a move");
        Load(Scene());
        Play("S");
        ASSERT_EQ(PlayerScript::moveCount, 1);
        Throw();
        ASSERT_TRUE(Flying());
        EXPECT_FALSE(PlayerScript::restrictAllInput);
        EXPECT_TRUE(Controller().allowRewind);
        EXPECT_FALSE(LevelAtRest(engine));

        Seconds(0.2f);
        Press(Key::D);  // read, and queued behind the flight
        Seconds(0.5f);
        EXPECT_TRUE(Flying());
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 0, -4));
        EXPECT_EQ(PlayerScript::moveCount, 1);
        EXPECT_EQ(PlayerScript::moveQueue.size(), 1u);

        ASSERT_TRUE(RunUntilRest(3));
        EXPECT_TRUE(PlayUnlocked());
        EXPECT_EQ(RootPos(Block(0)), Vec3(4, 0, 0));
        EXPECT_EQ(PlayerCell(), Vec3Int(1, 0, -4));
        EXPECT_EQ(PlayerScript::moveCount, 2);
    }
    {
        SCOPED_TRACE("a rewind");
        ResetGameStatics();
        Load(Scene());
        Play("S");
        Throw();  // between moves: the throw belongs to the S
        Seconds(0.2f);
        Press(Key::Z);
        EXPECT_TRUE(Controller().rewindRunning);
        Seconds(0.5f);
        EXPECT_TRUE(Flying());
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 0, -4));
        EXPECT_EQ(PlayerScript::moveCount, 1);

        // After the landing the S is undone, and its throw with it.
        ASSERT_TRUE(RunUntilRest(3));
        EXPECT_TRUE(PlayUnlocked());
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 0, -3));
        EXPECT_EQ(PlayerScript::moveCount, 0);
        ASSERT_EQ(Blocks(), 1u);
        EXPECT_TRUE(Block(0).isFall);
        EXPECT_EQ(TheTube().LiveObjects(), 0);
    }
}

TEST_F(Tube, QuotaOneRefusesASecondLaunchUntilTheFirstBlockIsGone) {
    Load(Scene());
    Play("W");  // the block is made at move 1, so rewinding move 1 removes it
    Play("R");
    ASSERT_EQ(Blocks(), 1u);
    EXPECT_EQ(Block(0).moveCountAtSpawnTime, 1);
    EXPECT_EQ(TheTube().LiveObjects(), 1);

    Play("R");
    EXPECT_EQ(Blocks(), 1u);
    EXPECT_EQ(LogCount(kQuotaMessage), 1);
    EXPECT_TRUE(PlayUnlocked());
    EXPECT_EQ(DumpLevelState(engine)["tubes"], Json::parse(R"([{"live": 1, "quota": 1}])"));

    Play("Z");  // the rewind of its spawn move disintegrates the block
    EXPECT_TRUE(Block(0).isFall);
    EXPECT_EQ(TheTube().LiveObjects(), 0);

    Play("R");
    EXPECT_EQ(Blocks(), 2u);
    EXPECT_EQ(LogCount(kQuotaMessage), 1);
    EXPECT_EQ(TheTube().LiveObjects(), 1);
    EXPECT_EQ(RootPos(Block(1)), Vec3(4, 0, 0));
}

TEST_F(Tube, QuotaZeroRefusesEveryLaunch) {
    Load(Scene({{"maxNumberOfObjectsInGame", 0}}));
    Press(Key::R);
    EXPECT_TRUE(PlayUnlocked());
    Play("R");
    EXPECT_EQ(Blocks(), 0u);
    EXPECT_EQ(LogCount(kQuotaMessage), 2);
    EXPECT_TRUE(PlayUnlocked());
}

TEST_F(Tube, EveryTubeReactsToTheKey) {
    BlockScene s = Scene();
    s.Add(Json::parse(R"({"template": "launch-tube", "name": "Second", "position": [0, 0, 1],
        "overrides": {"TubeScript": {"targetPos": [4, 0, 1], "launchHeight": 1, "gravity": -8}}})"));
    Load(s);
    Throw();
    EXPECT_EQ(Blocks(), 2u);
    ASSERT_TRUE(RunUntilRest(3));
    EXPECT_EQ(RootPos(Block(0)), Vec3(4, 0, 0));
    EXPECT_EQ(RootPos(Block(1)), Vec3(4, 0, 1));
}

TEST_F(Tube, CopyDestroyedInFlightStillUnlocksPlay) {
    Load(Scene());
    Throw();
    ASSERT_EQ(Blocks(), 1u);
    engine.Destroy(Root(Block(0)).gameObject());
    Controller().moveables.clear();  // as a load replaces the block list
    Seconds(0.5f);
    EXPECT_TRUE(Flying());
    ASSERT_TRUE(RunUntilRest(3));
    EXPECT_TRUE(PlayUnlocked());
    EXPECT_EQ(TheTube().LiveObjects(), 0);
}

// Launches that cannot be made are refused before anything is made or the
// cube held, with one line naming the tube and the reason.
struct Refused {
    const char* what;
    const char* fields;
    const char* reason;
};

class TubeRefused : public Tube, public ::testing::WithParamInterface<Refused> {};

TEST_P(TubeRefused, NothingIsMadeAndPlayStaysUnlocked) {
    Load(Scene(Json::parse(GetParam().fields)));
    Throw();
    EXPECT_EQ(Blocks(), 0u);
    EXPECT_TRUE(PlayUnlocked());
    EXPECT_TRUE(LevelAtRest(engine));
    ASSERT_FALSE(engine.log.Lines().empty());
    const std::string& line = engine.log.Lines().back();
    EXPECT_NE(line.find("tube \"Tube\""), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, TubeRefused,
    ::testing::Values(Refused{"targetAboveTheApex", R"({"targetPos": [2, 3, 0]})", "no real arc"},
                      Refused{"defaultHeightAndGravity", R"({"launchHeight": 25, "gravity": 18})", "no real arc"},
                      Refused{"noGravity", R"({"gravity": 0})", "no real arc"},
                      Refused{"flatArcToItself", R"({"launchHeight": 0, "targetPos": [0, 0, 0]})", "no real arc"},
                      Refused{"templateWithoutABlock", R"({"launchObject": "floor-tile"})", "needs a RigidBody"}),
    [](const ::testing::TestParamInfo<Refused>& i) { return std::string(i.param.what); });

// A thrown block whose landing cell the cube or a block still holds breaks
// there, whether or not its arc touched them on the way down.
class ObstructedLanding : public LevelFixture {
protected:
    std::vector<bool> FallenAfter(const std::string& fixture, const std::string& keys) {
        ResetGameStatics();
        LoadFixture(fixture);
        EXPECT_TRUE(RunUntilRest());
        for (char c : keys) Play(std::string(1, c));
        std::vector<bool> fallen;
        for (MoveableScript* m : Controller().moveables) fallen.push_back(m->isFall);
        return fallen;
    }
};

TEST_F(ObstructedLanding, TheThrownBlockBreaksOnTheCubeOrABlockHoldingItsCell) {
    // A long arc down onto the cube.
    EXPECT_EQ(FallenAfter("level/throw-onto-cube-on-pad.json", "R"), std::vector<bool>({true}));
    // Two tubes throw twice onto their cells; the second pair finds the first there.
    EXPECT_EQ(FallenAfter("level/throws-onto-devices.json", "RWR"), std::vector<bool>({false, false, true, true}));
}

// The shipped tube level: the bridge to the goal stays up only while a block
// holds its button, which sits behind a red gate the black cube cannot pass.
// Blocks pass gates, but the cube cannot follow its block into the gate, so
// a second thrown block has to push the first one on.
class LaunchLevel : public LevelFixture {
protected:
    static int BuildIndex() { return BuildIndexOf("level-04.json"); }
    static std::string Solution() { return StoredSolution("level-04.json"); }
};

TEST_F(LaunchLevel, TheStoredSolutionWinsWithThreeStars) {
    LoadBuildIndex(BuildIndex());
    std::string moves = Solution();
    Play(moves);
    Json state = DumpLevelState(engine);
    EXPECT_EQ(state["isWin"], true);
    EXPECT_EQ(state["stars"], 3);
    // R throws a block and is not a move.
    EXPECT_EQ(PlayerScript::moveCount, static_cast<int>(moves.size() - std::count(moves.begin(), moves.end(), 'R')));
    EXPECT_EQ(state["tubes"], Json::parse(R"([{"live": 2, "quota": 2}])"));
    ASSERT_EQ(state["blocks"].size(), 2u);
    EXPECT_EQ(state["blocks"][0]["cell"], Json::parse("[4, 1, 3]"));  // on the button
    EXPECT_EQ(state["blocks"][1]["cell"], Json::parse("[4, 1, 2]"));  // in the gate
}

TEST_F(LaunchLevel, WithoutALaunchTheBridgeStaysDown) {
    LoadBuildIndex(BuildIndex());
    std::string moves = Solution();
    std::erase(moves, 'R');
    Play(moves);
    EXPECT_FALSE(Controller().isWin);
    EXPECT_TRUE(Controller().moveables.empty());
}

}  // namespace
}  // namespace tumble::testing
