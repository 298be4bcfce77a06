/*
 * Drives BrowserInput with hand-made page events and polls it as a game loop would, one poll to a
 * frame. Events that arrive between two polls are held and shared out over the following frames,
 * so a quick tap or swipe still shows its beginning and its end. Touches, mouse buttons and the
 * wheel all come out as touches, while gamepad buttons come out as keys. The order of events and
 * polls is therefore what each case is about, and an extra poll would shift the later
 * expectations.
 */
#include "platform/input/browser_input.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

// Gives each test its own BrowserInput, so no held key or finger carries over from another test.
class BrowserInputTest : public ::testing::Test {
protected:
    // The height is needed to turn the page's downward y into the game's upward y: with 1000, a
    // page y of 900 becomes 100.
    void SetUp() override { input.SetCanvasHeight(1000); }
    // Plays one frame. The state is returned by value, so a test can keep an earlier frame while
    // later polls overwrite the member.
    InputState Next() {
        input.Poll(state);
        return state;
    }
    BrowserInput input;
    InputState state;
};

TEST_F(BrowserInputTest, ASwipeBetweenTwoFramesBeginsInOneAndEndsInTheNext) {
    // The whole gesture arrives before the game polls once.
    input.TouchStart(7, {100, 900});
    input.TouchMove(7, {100, 700});
    input.TouchEnd(7, {100, 600});

    // The first frame shows just the start, at the place where the finger came down; the move and
    // the lift wait.
    InputState a = Next();
    ASSERT_EQ(a.touchCount(), 1);
    EXPECT_EQ(a.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(a.touches[0].position, Vec2(100, 100));  // y flipped: origin bottom-left
    EXPECT_TRUE(a.pointerDown);

    InputState b = Next();
    ASSERT_EQ(b.touchCount(), 1);
    EXPECT_EQ(b.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(b.touches[0].position, Vec2(100, 400));
    // The move and the lift are merged into one step: from y 100 to 400 is 300, with the stop at
    // 300 not reported apart.
    EXPECT_EQ(b.touches[0].deltaPosition, Vec2(0, 300));
    EXPECT_TRUE(b.pointerUp);

    // An ended touch is reported for one frame and then dropped.
    EXPECT_EQ(Next().touchCount(), 0);
}

TEST_F(BrowserInputTest, TouchesMoveOrStayAndKeepTheLowestFreeFingerId) {
    // The page's own ids, 10 and 11, are not passed on; the game sees 0 and 1.
    input.TouchStart(10, {0, 0});
    input.TouchStart(11, {50, 0});
    InputState a = Next();
    ASSERT_EQ(a.touchCount(), 2);
    EXPECT_EQ(a.touches[0].fingerId, 0);
    EXPECT_EQ(a.touches[1].fingerId, 1);

    input.TouchMove(11, {60, 0});
    InputState b = Next();
    // Finger 0 had no event since the last poll, but it is still down and so still listed.
    EXPECT_EQ(b.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(b.touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(b.touches[1].deltaPosition, Vec2(10, 0));

    input.TouchEnd(10, {0, 0});
    // This frame carries the end of finger 0; finger 1 stays down.
    Next();
    input.TouchStart(12, {5, 5});  // takes finger 0 again; 1 is still down
    InputState c = Next();
    ASSERT_EQ(c.touchCount(), 2);
    // The list is in order of arrival, not of finger id: the older finger 1 comes first and the
    // new finger 0 after it. Code that follows a finger must look for its fingerId, not its index.
    EXPECT_EQ(c.touches[0].fingerId, 1);
    EXPECT_EQ(c.touches[1].fingerId, 0);
    EXPECT_EQ(c.touches[1].phase, TouchPhase::Began);
}

TEST_F(BrowserInputTest, ACancelledTouchIsReportedOnlyIfTheGameSawItBegin) {
    input.TouchStart(1, {0, 0});
    input.TouchCancel(1);
    // The touch began and was cancelled between two polls, so the game has nothing to be told.
    EXPECT_EQ(Next().touchCount(), 0);

    input.TouchStart(2, {0, 0});
    Next();
    input.TouchCancel(2);
    InputState s = Next();
    ASSERT_EQ(s.touchCount(), 1);
    // Here the beginning was already reported, so the game must hear of the cancel to let go of
    // the gesture.
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Canceled);
    EXPECT_FALSE(s.pointerHeld);
    EXPECT_EQ(Next().touchCount(), 0);
}

TEST_F(BrowserInputTest, AKeyTappedBetweenFramesIsDownForOneFrame) {
    input.KeyDown(Key::W);
    input.KeyUp(Key::W);
    input.KeyDown(Key::LeftArrow);
    InputState a = Next();
    // W is already up again when the poll comes, yet it counts as down for this frame; otherwise
    // quick taps would be lost.
    EXPECT_TRUE(a.GetKeyDown(Key::W));
    EXPECT_TRUE(a.GetKey(Key::W));
    EXPECT_TRUE(a.GetKeyDown(Key::LeftArrow));

    input.KeyDown(Key::LeftArrow);  // the browser's key repeat
    InputState b = Next();
    EXPECT_FALSE(b.GetKey(Key::W));
    // A repeated KeyDown for a key already held is not a new press, though GetKey stays true.
    EXPECT_FALSE(b.GetKeyDown(Key::LeftArrow));
    EXPECT_TRUE(b.GetKey(Key::LeftArrow));

    // A page without focus gets no key-up event, so Blur has to release what is held.
    input.Blur();
    EXPECT_FALSE(Next().GetKey(Key::LeftArrow));
}

TEST_F(BrowserInputTest, MouseButtonsStandInForOneAndTwoFingers) {
    input.MouseDown(0, {200, 500});
    input.MouseMove({260, 500});
    input.MouseUp(0, {300, 500});
    // at() throws if the list is empty, which fails the test instead of reading past the end.
    EXPECT_EQ(Next().touches.at(0).phase, TouchPhase::Began);
    InputState up = Next();
    ASSERT_EQ(up.touchCount(), 1);
    EXPECT_EQ(up.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(up.touches[0].position, Vec2(300, 500));

    // Button 2, the right one, puts down two fingers at once.
    input.MouseDown(2, {200, 500});
    EXPECT_EQ(Next().touchCount(), 2);
    input.MouseMove({230, 500});
    InputState pan = Next();
    ASSERT_EQ(pan.touchCount(), 2);
    for (const Touch& t : pan.touches) {
        EXPECT_EQ(t.phase, TouchPhase::Moved);
        // Both fingers move by the same amount, so their distance stays the same and the drag
        // reads as a pan, not a pinch.
        EXPECT_EQ(t.deltaPosition, Vec2(30, 0));
    }
    input.MouseUp(2, {230, 500});
    EXPECT_EQ(Next().touches.at(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Next().touchCount(), 0);

    // Hovering moves the widget pointer without pressing it.
    input.MouseMove({10, 990});
    // The page's y of 990 is 10 from the bottom, so the pointer is at (10, 10).
    InputState hover = Next();
    EXPECT_EQ(hover.pointer, Vec2(10, 10));
    EXPECT_FALSE(hover.pointerHeld);
}

TEST_F(BrowserInputTest, TheWheelPinchesAboutThePointer) {
    struct Case {
        float wheel;
        bool fingersCloser;
    } cases[] = {{100, true}, {-100, false}};
    for (const Case& c : cases) {
        input.MouseMove({500, 500});
        // One wheel event plays a whole pinch over three frames: two fingers begin, move and end.
        // A positive turn brings them closer, a negative one spreads them.
        input.Wheel(c.wheel);
        InputState began = Next();
        ASSERT_EQ(began.touchCount(), 2);
        EXPECT_EQ(began.touches[0].phase, TouchPhase::Began);
        float before = glm::length(began.touches[0].position - began.touches[1].position);

        InputState moved = Next();
        ASSERT_EQ(moved.touchCount(), 2);
        EXPECT_EQ(moved.touches[0].phase, TouchPhase::Moved);
        float after = glm::length(moved.touches[0].position - moved.touches[1].position);
        EXPECT_EQ(after < before, c.fingersCloser) << c.wheel;
        // The midpoint stays on the pointer, so the pinch does not also pan.
        EXPECT_EQ((moved.touches[0].position + moved.touches[1].position) * 0.5f, Vec2(500, 500));

        InputState lifted = Next();
        ASSERT_EQ(lifted.touchCount(), 2);
        EXPECT_EQ(lifted.touches[0].phase, TouchPhase::Ended);
        // The gesture must be over before the next case, which uses the same input object.
        EXPECT_EQ(Next().touchCount(), 0);
    }
}

// Codes are matched exactly, including case, and an unmapped one gives an empty result, not some
// default key. The keypad's Enter shares a key with the main one.
TEST_F(BrowserInputTest, KeyCodesMapToTheGameKeysOnly) {
    EXPECT_EQ(BrowserInput::KeyFromCode("KeyW"), Key::W);
    EXPECT_EQ(BrowserInput::KeyFromCode("ArrowRight"), Key::RightArrow);
    EXPECT_EQ(BrowserInput::KeyFromCode("NumpadEnter"), Key::Enter);
    EXPECT_EQ(BrowserInput::KeyFromCode("ShiftLeft"), Key::LeftShift);
    EXPECT_FALSE(BrowserInput::KeyFromCode("KeyQ"));
    EXPECT_FALSE(BrowserInput::KeyFromCode("keyw"));
    EXPECT_FALSE(BrowserInput::KeyFromCode(""));
}

// The browser's standard layout, button by button and axis by axis, into
// the pad state the desktop fills; several pads read as one.
TEST(BrowserGamepad, StandardLayoutMapsOntoThePadState) {
    struct Case {
        size_t button;
        bool GamepadState::*field;
    };
    const Case cases[] = {{0, &GamepadState::a},          {1, &GamepadState::b},          {2, &GamepadState::x},
                          {3, &GamepadState::y},          {4, &GamepadState::leftBumper}, {5, &GamepadState::rightBumper},
                          {8, &GamepadState::back},       {9, &GamepadState::start},      {12, &GamepadState::dpadUp},
                          {13, &GamepadState::dpadDown},  {14, &GamepadState::dpadLeft},  {15, &GamepadState::dpadRight}};
    // Checking the whole list for each button shows that a button sets its own field and leaves
    // the other eleven false.
    const bool GamepadState::*all[] = {&GamepadState::a, &GamepadState::b, &GamepadState::x, &GamepadState::y,
                                       &GamepadState::leftBumper, &GamepadState::rightBumper, &GamepadState::back,
                                       &GamepadState::start, &GamepadState::dpadUp, &GamepadState::dpadDown,
                                       &GamepadState::dpadLeft, &GamepadState::dpadRight};
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        std::vector<float> buttons(17, 0.0f);
        buttons[c.button] = 1;
        GamepadState p = BrowserInput::GamepadFromStandard(buttons, {0, 0, 0, 0});
        EXPECT_TRUE(p.connected);
        for (auto f : all) EXPECT_EQ(p.*f, f == c.field);
    }
    // Triggers (6, 7), stick clicks (10, 11) and the home button (16) are not used.
    GamepadState unused = BrowserInput::GamepadFromStandard({0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1}, {});
    for (auto f : all) EXPECT_FALSE(unused.*f);

    // The browser's y grows downwards; the game's up.
    GamepadState sticks = BrowserInput::GamepadFromStandard({}, {0.25f, -0.75f, -1.5f, 0.5f});
    EXPECT_EQ(sticks.leftStick, Vec2(0.25f, 0.75f));
    // -1.5 is clamped to -1, and 0.5 downwards becomes -0.5.
    EXPECT_EQ(sticks.rightStick, Vec2(-1, -0.5f)) << "clamped to the stick's range";
    EXPECT_EQ(BrowserInput::GamepadFromStandard({1}, {0.5f}).leftStick, Vec2(0.5f, 0)) << "short lists read as released";

    GamepadState one = BrowserInput::GamepadFromStandard({1}, {0.9f, 0});
    GamepadState two = BrowserInput::GamepadFromStandard({0, 0, 0, 0, 0, 1}, {0.2f, 0, 0, 0.6f});
    // Buttons are joined, so a comes from the first pad and rightBumper from the second. Sticks
    // are not added up: the left one is taken from the first pad (0.9 against 0.2), the right one
    // from the second.
    GamepadState both = CombineGamepads({one, two, GamepadState{}});
    EXPECT_TRUE(both.connected && both.a && both.rightBumper && !both.b);
    EXPECT_EQ(both.leftStick, Vec2(0.9f, 0)) << "the stick leaning furthest";
    EXPECT_EQ(both.rightStick, Vec2(0, -0.6f));
    EXPECT_FALSE(CombineGamepads({}).connected);
}

// Pads handed over by the page reach the frame as on the desktop: a push is
// down on its first frame only; losing focus lets the pad go.
TEST_F(BrowserInputTest, PadsReachTheFrameAsKeys) {
    std::vector<float> right(17, 0.0f);
    // Button 15 is the pad's right direction.
    right[15] = 1;
    input.SetGamepads({BrowserInput::GamepadFromStandard(right, {})}, {360, 640});
    InputState s = Next();
    // One push sets two keys: D, the movement key, and PadRight, which names the pad button
    // itself.
    EXPECT_TRUE(s.GetKeyDown(Key::D) && s.GetKeyDown(Key::PadRight));
    s = Next();
    // No new pad list was handed over, so the last one still holds and the key stays down.
    EXPECT_TRUE(s.GetKey(Key::D));
    EXPECT_FALSE(s.GetKeyDown(Key::D)) << "one press per push";
    input.Blur();
    s = Next();
    EXPECT_FALSE(s.GetKey(Key::D));
}

// The device in hand follows the last one used: a phone's touch screen
// until a key, click or wheel, a pad once it is pushed, and back again.
TEST_F(BrowserInputTest, TheDeviceInUseIsTheOneUsedLast) {
    // Touch is the answer before any event has come.
    EXPECT_EQ(Next().device, InputDevice::Touch);
    input.KeyDown(Key::W);
    input.KeyUp(Key::W);
    // The key was released before the poll, but its press still counts as use.
    EXPECT_EQ(Next().device, InputDevice::KeysAndMouse);
    std::vector<float> south(17, 0.0f);
    south[0] = 1;
    input.SetGamepads({BrowserInput::GamepadFromStandard(south, {})}, {360, 640});
    EXPECT_EQ(Next().device, InputDevice::Gamepad);
    input.SetGamepads({BrowserInput::GamepadFromStandard(std::vector<float>(17, 0.0f), {})}, {360, 640});
    EXPECT_EQ(Next().device, InputDevice::Gamepad) << "a pad at rest changes nothing";
    input.TouchStart(1, {100, 100});
    // The pad list from before is still in place; the new touch outranks it because it came later.
    EXPECT_EQ(Next().device, InputDevice::Touch);
    input.MouseDown(0, {10, 10});
    // The finger is still down here, so it is the latest press that decides, not what is being
    // held.
    EXPECT_EQ(Next().device, InputDevice::KeysAndMouse);
}

}  // namespace
}  // namespace tumble
