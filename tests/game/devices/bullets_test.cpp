// Bullets, spawners and reflector prisms: the reflection table and its
// snapping, what a bullet paints (and so what the painted spike and goal
// do), what stops it, the firing rate, the pause and the range check.
#include "game/board/block_scene.h"
#include "game/devices/BulletScript.h"
#include "game/devices/ColorController.h"
#include "game/devices/ruled_blocks.h"
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "support/shipped_level.h"

#include <cmath>

namespace tumble::testing {
namespace {

class Bullets : public BlockFixture {
protected:
    // A bullet from the shipped template, as a spawner would make it.
    GameObject& Shoot(Vec3 from, Vec3 euler, int color) {
        GameObject& b = engine.Instantiate(*engine.FindTemplate("bullet"), from, FromEuler(euler));
        b.GetComponent<ColorController>()->SetColor(color);
        return b;
    }
    std::vector<BulletScript*> Flying() { return engine.FindObjectsOfType<BulletScript>(); }
    static Vec3 Forward(BulletScript* b) { return b->transform().forward(); }
    static int ColorOf(BulletScript* b) { return b->gameObject().GetComponent<ColorController>()->thisColorIndex; }
    static int ColorOf(GameObject& o) { return o.GetComponentInChildren<ColorController>()->thisColorIndex; }
    // A spawner on (x, 1, z) facing `yaw`, one shot and then none for 100 s.
    static BlockScene& Spawner(BlockScene& s, Vec3 at, float yaw, int color) {
        return s.Add({{"template", "bullet-spawner"},
                      {"position", {at.x, at.y, at.z}},
                      {"rotation", {0, yaw, 0}},
                      {"overrides", {{"BulletSpawnerScript", {{"colorToFireIndex", color}, {"bulletsPerSecond", 6000}}}}}});
    }
    // Body at (315, 0, 0): its up plus its forward points straight up. The
    // tilted body's box reaches its own side colliders, so pushes are
    // switched off.
    void TiltPrism() {
        GameObject& body = *Find("Prism Block/Body");
        body.GetComponent<MoveableScript>()->enabled = false;
        body.transform().SetEulerAngles({315, 0, 0});
    }
    void ExpectHeading(BulletScript* b, Vec3 axis) {
        Vec3 f = Forward(b);
        EXPECT_NEAR(f.x, axis.x, 1e-4);
        EXPECT_NEAR(f.y, axis.y, 1e-4);
        EXPECT_NEAR(f.z, axis.z, 1e-4);
    }
};

Vec3 Heading(float yaw) { return {std::sin(yaw * kDegToRad), 0, std::cos(yaw * kDegToRad)}; }

// A prism block whose root stands on (5, 1, 5), resting at (0, 0, 90).
BlockScene PrismAt(int prismColor = 4) {
    BlockScene s;
    s.Floor(0, 0, 0, 0).Put("prism-block", {5, 1, 5}, {{"Body:ColorController", {{"thisColorIndex", prismColor}}}});
    return s;
}

TEST_F(Bullets, APrismTurnsEachHeadingAsTabledAndCentresTheBullet) {
    struct Case {
        float prismYaw;
        float bulletYaw;
        Vec3 after;
    };
    const Vec3 px{1, 0, 0}, pz{0, 0, 1}, nx{-1, 0, 0}, nz{0, 0, -1};
    // Pose (0, 0, 90): up (-1, 0, 0), forward (0, 0, 1). A quarter turn of the
    // prism about the vertical turns the table with it.
    for (Case c : {Case{0, 90, pz}, Case{0, 0, px}, Case{0, 270, nz}, Case{0, 180, nx},  //
                   Case{90, 0, nx}, Case{90, 90, nz}, Case{90, 180, px}, Case{90, 270, pz}}) {
        SCOPED_TRACE(::testing::Message() << "prism " << c.prismYaw << ", bullet " << c.bulletYaw);
        ResetGameStatics();
        Load(PrismAt());
        Find("Prism Block/Body")->transform().SetEulerAngles({0, c.prismYaw, 90});
        // Two units short of the prism, 0.2 off its cell line.
        Vec3 d = Heading(c.bulletYaw);
        Vec3 side{d.z, 0, -d.x};
        Shoot(Vec3(5, 1, 5) - 2.0f * d + 0.2f * side, {0, c.bulletYaw, 0}, 3);
        Seconds(1.0f);
        auto flying = Flying();
        ASSERT_EQ(flying.size(), 1u);
        ExpectHeading(flying[0], c.after);
        Vec3 p = flying[0]->transform().position();
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        // On the line through the prism's cell centre.
        EXPECT_FLOAT_EQ(c.after.x != 0 ? p.z : p.x, 5.0f);
        EXPECT_GT(glm::dot(p - Vec3(5, 1, 5), c.after), 1.0f);
    }
}

TEST_F(Bullets, AHeadingHalfWayBetweenTwoAxesSnapsToTheEvenQuarterTurn) {
    // The tilted prism's mirror normal is vertical: the bullet keeps its
    // heading through the mirror and only the snap turns it.
    struct Case {
        float bulletYaw;
        Vec3 after;
    };
    for (Case c : {Case{45, {0, 0, 1}}, Case{135, {0, 0, -1}}, Case{225, {0, 0, -1}}, Case{315, {0, 0, 1}}}) {
        SCOPED_TRACE(c.bulletYaw);
        ResetGameStatics();
        Load(PrismAt());
        TiltPrism();
        Shoot(Vec3(5, 1, 5) - 2.0f * Heading(c.bulletYaw), {0, c.bulletYaw, 0}, 3);
        Seconds(1.0f);
        auto flying = Flying();
        ASSERT_EQ(flying.size(), 1u);
        ExpectHeading(flying[0], c.after);
        EXPECT_FLOAT_EQ(flying[0]->transform().position().x, 5.0f);
    }
}

TEST_F(Bullets, ABulletMirroredStraightDownIsRemovedWithALogLine) {
    Load(PrismAt());
    TiltPrism();
    Shoot({5, 3, 5}, {90, 0, 0}, 3);  // falling onto the prism
    Seconds(1.0f);
    EXPECT_TRUE(Flying().empty());
    bool logged = false;
    for (const std::string& line : engine.log.Lines()) logged = logged || line.find("straight up or down") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Bullets, APrismOfTheExceptedColourLeavesTheBulletsColourAlone) {
    struct Case {
        int prismColor;
        int bulletAfter;
    };
    for (Case c : {Case{0, 3}, Case{1, 1}}) {  // colorIndexThatDoesNotChangeBulletColor 0
        SCOPED_TRACE(c.prismColor);
        ResetGameStatics();
        Load(PrismAt(c.prismColor));
        Shoot({3, 1, 5}, {0, 90, 0}, 3);
        Seconds(1.0f);
        auto flying = Flying();
        ASSERT_EQ(flying.size(), 1u);
        EXPECT_EQ(ColorOf(flying[0]), c.bulletAfter);
        EXPECT_EQ(ColorOf(*Find("Prism Block")), c.prismColor);
    }
}

TEST_F(Bullets, APlainBlockIsPaintedAndAPrismsSideColliderIsNot) {
    AddRuledBlockTemplate(engine, "moveable-box");
    AddRuledBlockTemplate(engine, "prism-block");
    struct Case {
        std::string block;
        int colorAfter;
        bool bulletSpent;
    };
    for (const Case& c : {Case{"ruled-moveable-box", 1, true}, Case{"ruled-prism-block", 4, false}}) {
        SCOPED_TRACE(c.block);
        ResetGameStatics();
        BlockScene s;
        Load(s.Floor(0, 0, 0, 0).Put(c.block, {5, 1, 5}));  // cyan box, magenta prism
        Shoot({3, 1, 5}, {0, 90, 0}, 1);
        Seconds(1.0f);
        EXPECT_EQ(Block(0).colorCon->thisColorIndex, c.colorAfter);
        EXPECT_EQ(Flying().empty(), c.bulletSpent);
    }
}

TEST_F(Bullets, ABulletRepaintsASpikeAndSoWhichCubeItKnocksOut) {
    for (bool shot : {true, false}) {
        SCOPED_TRACE(shot);
        ResetGameStatics();
        BlockScene s;
        s.controller["playerSpawnColorIndex"] = 3;
        s.Floor(0, 0, 0, 2).Put("spike", {0, 1, 1});  // red
        if (shot) Spawner(s, {3, 1, 1}, 270, 3);      // cyan, toward the spike
        Load(s);
        Seconds(1.5f);
        EXPECT_EQ(ColorOf(*Find("Spike")), shot ? 3 : 1);
        EXPECT_TRUE(Flying().empty());
        input.PressKey(Key::W);
        Frame();
        Seconds(0.5f);
        EXPECT_EQ(PlayerScript::isFall, shot);
    }
}

TEST_F(Bullets, ABulletRepaintsTheGoalAndSoWhichCubeWins) {
    for (bool shot : {true, false}) {
        SCOPED_TRACE(shot);
        ResetGameStatics();
        BlockScene s;
        s.controller["playerSpawnColorIndex"] = 2;
        s.Floor(0, 0, 0, 0).Put("goal-block", {0, 0, 1});  // black
        if (shot) Spawner(s, {3, 1, 1}, 270, 2);          // green
        Load(s);
        Seconds(1.5f);
        Play("W");
        EXPECT_EQ(Controller().isWin, shot);
    }
}

TEST_F(Bullets, ARedBulletPaintsTheCubeAndNothingElse) {
    BlockScene s;
    Load(Spawner(s.Floor(0, 0, 0, 0), {3, 1, 0}, 270, 1));
    Frame();
    Json flying = DumpLevelState(engine)["bullets"];
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]["colorIndex"], 1);
    EXPECT_EQ(flying[0]["position"].size(), 3u);
    Seconds(1.5f);
    EXPECT_EQ(PlayerScript::playerColorCon->thisColorIndex, 1);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_TRUE(Player().moveHistory.empty());
    EXPECT_FALSE(PlayerScript::isFall);
}

// The cube rolls into a red stream and is painted; its rewind roll back out
// still crosses bullets, which stop on it without painting, so the rewind
// gives back the colour recorded with the move.
TEST_F(Bullets, ARewindRollOutOfAStreamKeepsTheRecordedColour) {
    // Whenever in the firing period the rewind starts.
    for (int wait = 0; wait < 8; ++wait) {
        SCOPED_TRACE(wait);
        BlockScene s;
        s.Floor(0, 0, 0, 1).Put("bullet-spawner", {-3, 1, 1}, {{"BulletSpawnerScript", {{"colorToFireIndex", 1}, {"bulletsPerSecond", 15}}}});
        s.objects.back()["rotation"] = {0, 90, 0};
        Load(s);
        Play("W");
        Seconds(0.5f);
        ASSERT_EQ(PlayerScript::playerColorCon->thisColorIndex, 1);
        Frames(wait);
        Play("Z");
        Seconds(0.5f);
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
        EXPECT_EQ(PlayerScript::moveCount, 0);
        EXPECT_EQ(PlayerScript::playerColorCon->thisColorIndex, 0);
    }
}

TEST_F(Bullets, LayerNineAndBulletProofStopBullets) {
    struct Case {
        std::string tpl;
        size_t left;
    };
    for (const Case& c : {Case{"obstacle", 0}, Case{"bullet-proof-wall", 0}, Case{"", 1}}) {
        SCOPED_TRACE(c.tpl);
        ResetGameStatics();
        BlockScene s;
        s.Floor(0, 0, 0, 0);
        if (!c.tpl.empty()) s.Add({{"template", c.tpl}, {"position", {5, 1, 5}}, {"rotation", {0, 90, 0}}});
        Load(s);
        Shoot({3, 1, 5}, {0, 90, 0}, 1);
        Seconds(1.0f);
        EXPECT_EQ(Flying().size(), c.left);
    }
}

TEST_F(Bullets, TheFiringPeriodIsBulletsPerSecondSixtieths) {
    struct Case {
        float bulletsPerSecond;
        std::vector<std::pair<float, size_t>> countAt;  // seconds after the first frame -> bullets
    };
    for (const Case& c : {Case{120, {{0.05f, 1}, {1.95f, 1}, {2.05f, 2}, {4.05f, 3}}},
                          Case{30, {{0.05f, 1}, {0.45f, 1}, {0.55f, 2}}}, Case{0, {{3, 0}}}, Case{-60, {{3, 0}}}}) {
        SCOPED_TRACE(c.bulletsPerSecond);
        ResetGameStatics();
        BlockScene s;
        s.Floor(0, 0, 0, 0).Add({{"template", "bullet-spawner"},
                                 {"position", {0, 1, 3}},
                                 {"overrides", {{"BulletSpawnerScript", {{"bulletsPerSecond", c.bulletsPerSecond}}}}}});
        LoadSceneJson(s.Dump());
        double start = engine.time.time;
        for (auto [at, count] : c.countAt) {
            while (engine.time.time - start < at) Frame();
            EXPECT_EQ(Flying().size(), count) << "at " << at << " s";
        }
    }
}

TEST_F(Bullets, APauseStopsFiringAndFlight) {
    BlockScene s;
    s.Floor(0, 0, 0, 0).Add({{"template", "bullet-spawner"}, {"position", {0, 1, 3}}});  // one shot every 2 s
    LoadSceneJson(s.Dump());
    Seconds(1.0f);
    ASSERT_EQ(Flying().size(), 1u);
    Vec3 before = Flying()[0]->transform().position();
    engine.time.timeScale = 0;
    Seconds(5.0f);
    ASSERT_EQ(Flying().size(), 1u);
    EXPECT_EQ(Flying()[0]->transform().position(), before);
    engine.time.timeScale = 1;
    Seconds(0.5f);
    EXPECT_GT(Flying()[0]->transform().position().z, before.z + 1.5f);
}

TEST_F(Bullets, ABulletFarFromTheOriginIsRemovedByTheTenSecondCheck) {
    struct Case {
        float startZ;
        float checkAt;
        bool alive;
    };
    // The check runs on the bullet's first frame and every 10 s after.
    for (Case c : {Case{31, 0.05f, false}, Case{20, 9.9f, true}, Case{20, 10.1f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.startZ << " checked at " << c.checkAt);
        ResetGameStatics();
        BlockScene s;
        Load(s.Floor(0, 0, 0, 0));
        Shoot({0, 1, c.startZ}, {0, 0, 0}, 0);
        double start = engine.time.time;
        while (engine.time.time - start < c.checkAt) Frame();
        EXPECT_EQ(Flying().size(), c.alive ? 1u : 0u);
    }
}


// The shipped level in level-07.json, played by its stored solution.
class RicochetLevel : public BlockFixture {
protected:
    Json PlayStoredSolution() {
        LoadBuildIndex(BuildIndexOf("level-07.json"));
        Play(StoredSolution("level-07.json"));
        return DumpLevelState(engine);
    }
};

TEST_F(RicochetLevel, TheStoredSolutionWinsWithThreeStars) {
    Json state = PlayStoredSolution();
    EXPECT_EQ(state["isWin"], true);
    EXPECT_EQ(state["stars"], 3);
    // The prism sits in the stream and sent it down onto the goal.
    ASSERT_EQ(state["blocks"].size(), 1u);
    EXPECT_EQ(state["blocks"][0]["cell"], Json::array({2, 1, 4}));
    EXPECT_EQ(Find("Level/Goal Block")->GetComponent<ColorController>()->thisColorIndex, 2);
}

}  // namespace
}  // namespace tumble::testing
