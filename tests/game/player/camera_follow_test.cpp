// The camera rig's smoothed follow of the cube.
#include "support/level_fixture.h"

#include "game/player/CameraScript.h"
#include "game/registration.h"

namespace tumble::testing {
namespace {

class CameraFollow : public LevelFixture {
protected:
    void Open(float smoothing) {
        std::string name = "player-follow-" + std::to_string(smoothing);
        AddPlayerTemplate(name, [smoothing](Json& doc) {
            for (Json& c : doc["children"][1]["components"])
                if (c["type"] == "CameraScript") c["smoothingDuration"] = smoothing;
        });
        ResetGameStatics();
        LoadSceneJson(LevelScene(Floor(-1, 1, -1, 2), R"({"player": ")" + name + "\"}"));
        Frame();
    }
    Vec3 Cube() { return Player().transform().position(); }
    Vec3 Rig() { return CameraRig().position(); }
};

// The factor is used clamped to 0..1, once per frame after every other step.
TEST_F(CameraFollow, RigCoversTheClampedFractionOfTheGapEachFrame) {
    struct Case {
        float smoothing;
        float applied;
    };
    const Case cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {1.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothing);
        Open(c.smoothing);
        const Vec3 start = Rig();
        ASSERT_EQ(start, Cube());
        Press(Key::W);
        for (int i = 0; i < 20; ++i) {
            Vec3 before = Rig();
            Frame();
            Vec3 expected = before + (Cube() - before) * c.applied;
            EXPECT_LT(Distance(Rig(), expected), 1e-5f) << "frame " << i;
        }
        if (c.applied == 0) {
            EXPECT_EQ(Rig(), start);
        }
        if (c.applied == 1) {
            EXPECT_EQ(Rig(), Cube());
        }
    }
}

// The factor does not scale with the frame time, so the rig catches up
// with a cube that a pause has frozen mid-roll.
TEST_F(CameraFollow, RigCatchesUpWhilePaused) {
    Open(0.5f);
    Press(Key::W);
    Frames(6);
    Controller().PauseButton();
    Vec3 cube = Cube();
    ASSERT_GT(Distance(Rig(), cube), 0.01f);
    Frames(40);
    EXPECT_EQ(Cube(), cube);
    EXPECT_LT(Distance(Rig(), cube), 1e-5f);
}

TEST_F(CameraFollow, CubesTurnNeverTurnsTheRig) {
    Open(1);
    Quat rig = CameraRig().rotation();
    Press(Key::W);
    for (int i = 0; i < 20; ++i) {
        Frame();
        EXPECT_EQ(CameraRig().rotation(), rig);
    }
    EXPECT_GT(Distance(Player().transform().eulerAngles(), Vec3(0, 0, 0)), 1.0f);
}

}  // namespace
}  // namespace tumble::testing
