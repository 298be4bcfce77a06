// A gamepad driving a level through the same controls as the keys and
// touches: pushes queue moves, B rewinds, a shoulder turns the camera rig
// through the two-finger turn, Start pauses and resumes.
#include "support/level_fixture.h"

#include "game/player/CameraScript.h"
#include "platform/input/gamepad.h"

#include <cmath>
#include <deque>

namespace tumble::testing {
namespace {

// The fixture's scripted input, then one queued pad state a frame (a
// released pad once the queue is empty).
class PadThenScript : public InputSource {
public:
    explicit PadThenScript(ScriptedInput& script) : script_(script) {}
    void Poll(InputState& state) override {
        script_.Poll(state);
        GamepadState pad;
        pad.connected = true;
        if (!frames.empty()) {
            pad = frames.front();
            frames.pop_front();
        }
        input_.Apply(pad, {360, 640}, state);
    }
    std::deque<GamepadState> frames;

private:
    ScriptedInput& script_;
    GamepadInput input_;
};

class GamepadLevel : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine.SetInputSource(&pad);
        engine.settings().SetFloat("Camera Pan Speed", 0.5f);  // as the menu first stores it
        LoadSceneJson(LevelScene(Floor(-2, 2, -2, 2)));
        Frame();
    }
    // Holds the pad as `set` makes it for `frames` frames, then lets go.
    void Hold(void (*set)(GamepadState&), int frames) {
        GamepadState s;
        s.connected = true;
        set(s);
        for (int i = 0; i < frames; ++i) pad.frames.push_back(s);
        while (!pad.frames.empty()) Frame();
        Frame();
    }
    PadThenScript pad{input};
};

TEST_F(GamepadLevel, PushesQueueOneMoveEachAsKeysDo) {
    // Held for a while: still one move per push.
    Hold([](GamepadState& p) { p.dpadRight = true; }, 30);
    Hold([](GamepadState& p) { p.leftStick = {0, 0.9f}; }, 30);
    Hold([](GamepadState& p) { p.dpadRight = true; }, 2);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(2, 1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 3);

    Hold([](GamepadState& p) { p.b = true; }, 3);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 1)) << "B rewinds one move";
}

TEST_F(GamepadLevel, ShoulderTurnsTheRigLikeTheLeftArrow) {
    Transform& rig = CameraRig();
    float yaw = rig.eulerAngles().y;
    Hold([](GamepadState& p) { p.leftBumper = true; }, 31);
    // Thirty frames of fingers moving kTurnPixels right: 12 x 0.5 x panSpeed 20 = 120 degrees a second.
    EXPECT_NEAR(std::remainder(rig.eulerAngles().y - yaw, 360.0f), 30 * 120.0f / 60, 0.5f);
    EXPECT_EQ(rig.gameObject().GetComponent<CameraScript>()->speedY, 0) << "stops on letting go";
    EXPECT_EQ(PlayerScript::moveCount, 0);
}

TEST_F(GamepadLevel, StartPausesAndResumes) {
    ASSERT_TRUE(Controller().pausePanel);
    Hold([](GamepadState& p) { p.start = true; }, 5);
    EXPECT_TRUE(Controller().pausePanel->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 0);
    Hold([](GamepadState& p) { p.dpadUp = true; }, 2);
    EXPECT_EQ(PlayerScript::moveCount, 0) << "no moves while paused";
    Hold([](GamepadState& p) { p.start = true; }, 5);
    EXPECT_FALSE(Controller().pausePanel->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 1);
}

}  // namespace
}  // namespace tumble::testing
