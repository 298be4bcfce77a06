// A gamepad as keys and touches: the bindings, the sticks' press and let-go
// tilts, one key press per push, and the two fingers of the camera turn
// and zoom.
#include "platform/input/gamepad.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace tumble {
namespace {

// Checks the pad reading at two levels: ReadGamepad, which turns one pad state plus the previous
// frame's controls into held keys, a turn and a zoom, and GamepadInput::Apply, which carries state
// from frame to frame and merges the result into an InputState. The table tests call ReadGamepad
// directly and pass the earlier controls by hand, while the GamepadFrames tests feed one
// GamepadInput a run of frames, so there the order of Frame calls is part of each test. HeldKeys
// turns the held flags into a set of keys, so a comparison fails on an extra key as well as on a
// missing one.
std::set<Key> HeldKeys(const KeySet& keys) {
    std::set<Key> out;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) out.insert(static_cast<Key>(i));
    return out;
}

// Sets connected before running the setter, because an unconnected pad reads as nothing held. The
// one row that tests an unconnected pad therefore builds its state without this helper.
GamepadState Pad(const std::function<void(GamepadState&)>& set) {
    GamepadState p;
    p.connected = true;
    set(p);
    return p;
}

TEST(Gamepad, Bindings) {
    struct Case {
        const char* name;
        GamepadState pad;
        std::set<Key> held;
        // Rows that leave these out get zero, so they also assert that nothing turns or zooms.
        float turn = 0, zoom = 0;
    };
    // The expected turn and zoom fit a dead zone of 0.2 stretched back to the full range: a tilt
    // of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and 0.4 gives 0.25. A lean to the right turns
    // negative. Only the larger axis counts, so {0.3, 1} zooms by 1 and does not turn at all. An
    // arrow key needs more tilt than the turn does, which is why -0.4 turns without holding
    // LeftArrow.
    const Case cases[] = {
        {"nothing", Pad([](GamepadState&) {}), {}},
        {"a pad not connected", [] { GamepadState p; p.dpadUp = p.b = p.leftBumper = true; return p; }(), {}},
        {"d-pad up", Pad([](GamepadState& p) { p.dpadUp = true; }), {Key::W, Key::PadUp}},
        {"d-pad down", Pad([](GamepadState& p) { p.dpadDown = true; }), {Key::S, Key::PadDown}},
        {"d-pad left", Pad([](GamepadState& p) { p.dpadLeft = true; }), {Key::A, Key::PadLeft}},
        {"d-pad right", Pad([](GamepadState& p) { p.dpadRight = true; }), {Key::D, Key::PadRight}},
        {"B rewinds (and backs out of menus)", Pad([](GamepadState& p) { p.b = true; }), {Key::Z, Key::PadB}},
        {"Y redoes", Pad([](GamepadState& p) { p.y = true; }), {Key::Y}},
        {"X fires the tubes", Pad([](GamepadState& p) { p.x = true; }), {Key::R}},
        {"Start pauses", Pad([](GamepadState& p) { p.start = true; }), {Key::Escape}},
        {"A is for menus only, Back is free", Pad([](GamepadState& p) { p.a = p.back = true; }), {Key::PadA}},
        {"left shoulder", Pad([](GamepadState& p) { p.leftBumper = true; }), {Key::LeftArrow, Key::PadLeftShoulder}, 1},
        {"right shoulder", Pad([](GamepadState& p) { p.rightBumper = true; }), {Key::RightArrow, Key::PadRightShoulder}, -1},
        {"both shoulders", Pad([](GamepadState& p) { p.leftBumper = p.rightBumper = true; }),
         {Key::LeftArrow, Key::RightArrow, Key::PadLeftShoulder, Key::PadRightShoulder}},
        {"left stick up", Pad([](GamepadState& p) { p.leftStick = {0.1f, 0.6f}; }), {Key::W, Key::PadUp}},
        {"left stick mostly right", Pad([](GamepadState& p) { p.leftStick = {0.6f, 0.55f}; }), {Key::D, Key::PadRight}},
        {"left stick down-left, mostly down", Pad([](GamepadState& p) { p.leftStick = {-0.5f, -0.7f}; }), {Key::S, Key::PadDown}},
        {"left stick short of the press tilt", Pad([](GamepadState& p) { p.leftStick = {-0.45f, 0.2f}; }), {}},
        {"right stick right: turn as fast as it leans", Pad([](GamepadState& p) { p.rightStick = {0.6f, 0.1f}; }),
         {Key::RightArrow}, -0.5f},
        {"right stick a little left: turn, no arrow", Pad([](GamepadState& p) { p.rightStick = {-0.4f, 0}; }), {}, 0.25f},
        {"right stick in its dead zone", Pad([](GamepadState& p) { p.rightStick = {0.15f, -0.15f}; }), {}},
        {"right stick up zooms in", Pad([](GamepadState& p) { p.rightStick = {0.3f, 1}; }), {}, 0, 1},
        {"right stick down zooms out", Pad([](GamepadState& p) { p.rightStick = {0, -0.6f}; }), {}, 0, -0.5f},
        {"shoulder beats the stick", Pad([](GamepadState& p) { p.leftBumper = true; p.rightStick = {0.9f, 0}; }),
         {Key::LeftArrow, Key::RightArrow, Key::PadLeftShoulder}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty previous controls mean no stick key was held before, so the sticks are judged by
        // their press tilt and not by the lower let-go tilt.
        GamepadControls out = ReadGamepad(c.pad, {});
        EXPECT_EQ(HeldKeys(out.held), c.held);
        EXPECT_NEAR(out.turn, c.turn, 1e-5f);
        EXPECT_NEAR(out.zoom, c.zoom, 1e-5f);
    }
}

// A stick holds its key down to the let-go tilt, and only while it leans
// more that way than sideways.
TEST(Gamepad, SticksLetGoBelowTheirPressTilt) {
    struct Case {
        const char* name;
        // Key::Count stands for no key, both here and in the expected result.
        Key before;
        Vec2 stick;
        Key now;
    };
    // Two tilts are at work: 0.35 keeps a held W but does not press it from rest, and 0.25 lets it
    // go. Direction matters as well: at {0.45, 0.4} the upward lean would still be enough to hold
    // W, but the sideways lean is larger, so W goes, and 0.45 is too little to press D in its
    // place.
    const Case cases[] = {
        {"held on at 0.35", Key::W, {0, 0.35f}, Key::W},
        {"let go at 0.25", Key::W, {0, 0.25f}, Key::Count},
        {"not pressed from rest at 0.35", Key::Count, {0, 0.35f}, Key::Count},
        {"turned sideways, short of a press", Key::W, {0.45f, 0.4f}, Key::Count},
        {"turned sideways past a press", Key::W, {0.6f, 0.4f}, Key::D},
        {"flicked to the other side", Key::W, {0, -0.6f}, Key::S},
        {"left held on", Key::A, {-0.32f, 0.1f}, Key::A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamepadControls before;
        // Only stickMove is filled in, as it is the part of the last frame's controls that the
        // left stick's hold depends on here.
        before.stickMove = c.before;
        GamepadControls out = ReadGamepad(Pad([&](GamepadState& p) { p.leftStick = c.stick; }), before);
        EXPECT_EQ(out.stickMove, c.now);
    }
    // The right stick's arrow, likewise.
    GamepadControls before;
    // A stickTurn of 1 stands for the right arrow being held by the stick.
    before.stickTurn = 1;
    // From rest, a tilt of 0.4 gives no arrow, as the Bindings table shows for the left side, so
    // the key seen here comes from the hold alone.
    EXPECT_EQ(HeldKeys(ReadGamepad(Pad([](GamepadState& p) { p.rightStick = {0.4f, 0}; }), before).held),
              std::set<Key>{Key::RightArrow});
    EXPECT_EQ(HeldKeys(ReadGamepad(Pad([](GamepadState& p) { p.rightStick = {0.25f, 0}; }), before).held), std::set<Key>{});
}

// GoogleTest builds a new fixture for each test, so input starts with no earlier frame to compare
// against.
class GamepadFrames : public ::testing::Test {
protected:
    // One frame: the keyboard's state for it, then the pad's.
    InputState Frame(const GamepadState& pad, const std::vector<Touch>& touches = {}) {
        // Starts empty each frame, so a key still held must be put in again by Apply; what went
        // before is known only to input.
        InputState s;
        s.touches = touches;
        // Apply edits the state in place, so the keyboard's and mouse's share has to be there
        // first.
        input.Apply(pad, kCentre, s);
        return s;
    }
    static constexpr Vec2 kCentre{640, 360};
    GamepadInput input;
};

TEST_F(GamepadFrames, OnePressPerPush) {
    GamepadState up = Pad([](GamepadState& p) { p.dpadUp = true; });
    GamepadState none = Pad([](GamepadState&) {});
    InputState first = Frame(up);
    EXPECT_TRUE(first.GetKeyDown(Key::W));
    EXPECT_TRUE(first.GetKey(Key::W));
    // Holding on keeps GetKey true, but GetKeyDown belongs to the first frame alone.
    for (int i = 0; i < 3; ++i) {
        InputState s = Frame(up);
        EXPECT_FALSE(s.GetKeyDown(Key::W));
        EXPECT_TRUE(s.GetKey(Key::W));
    }
    // This released frame is what makes the next push count as a new press.
    EXPECT_FALSE(Frame(none).GetKey(Key::W));
    EXPECT_TRUE(Frame(up).GetKeyDown(Key::W));

    // The stick swept from up round to right: W, then D, once each.
    Frame(none);
    // At {0.6, 0.65} the sideways tilt is already enough for a press, but up is still larger, so W
    // stays. D takes over at {0.7, 0.6}, where right becomes the larger.
    std::vector<Vec2> sweep = {{0, 0.9f}, {0.3f, 0.8f}, {0.6f, 0.65f}, {0.7f, 0.6f}, {0.9f, 0.1f}, {0.9f, 0}};
    std::vector<Key> downs;
    for (Vec2 at : sweep) {
        InputState s = Frame(Pad([&](GamepadState& p) { p.leftStick = at; }));
        for (Key k : {Key::W, Key::A, Key::S, Key::D})
            if (s.GetKeyDown(k)) downs.push_back(k);
    }
    // The list keeps order and repeats, so a second W or a D pressed too early would fail here.
    EXPECT_EQ(downs, (std::vector<Key>{Key::W, Key::D}));
}

TEST_F(GamepadFrames, KeysAddToTheKeyboardsAndNeverTakeItsAway) {
    InputState s;
    // A is only held and F only down, so losing either array's earlier contents would show.
    s.held[static_cast<size_t>(Key::A)] = true;
    s.down[static_cast<size_t>(Key::F)] = true;
    input.Apply(Pad([](GamepadState& p) { p.b = true; }), kCentre, s);
    EXPECT_TRUE(s.GetKey(Key::A));
    EXPECT_TRUE(s.GetKeyDown(Key::F));
    EXPECT_TRUE(s.GetKeyDown(Key::Z));
}

TEST_F(GamepadFrames, ShoulderDragsTwoFingersSidewaysUntilLetGo) {
    GamepadState left = Pad([](GamepadState& p) { p.leftBumper = true; });
    InputState begin = Frame(left);
    ASSERT_EQ(begin.touchCount(), 2);
    EXPECT_EQ(begin.GetTouch(0).phase, TouchPhase::Began);
    // The fingers land half the starting spread to each side of the centre, and the first frame
    // does not move them yet.
    EXPECT_EQ(begin.GetTouch(0).position, kCentre - Vec2(GamepadInput::kStartSpread / 2, 0));
    EXPECT_EQ(begin.GetTouch(1).position, kCentre + Vec2(GamepadInput::kStartSpread / 2, 0));
    for (int i = 0; i < 2; ++i) {
        InputState s = Frame(left);
        ASSERT_EQ(s.touchCount(), 2);
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(s.GetTouch(f).phase, TouchPhase::Moved);
            // Both fingers get the same sideways step, so the gap between them stays constant and
            // the drag is a pure turn.
            EXPECT_EQ(s.GetTouch(f).deltaPosition, Vec2(GamepadInput::kTurnPixels, 0));
        }
    }
    // Letting go takes two frames to clear: one reports both fingers as Ended, and the next has
    // none.
    InputState end = Frame(Pad([](GamepadState&) {}));
    ASSERT_EQ(end.touchCount(), 2);
    EXPECT_EQ(end.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(end.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Frame(Pad([](GamepadState&) {})).touchCount(), 0);
}

TEST_F(GamepadFrames, ZoomSpreadsOrPinchesTheFingersDownToAMinimum) {
    // Finger 0 starts on the left and finger 1 on the right, so this gap is positive.
    auto spread = [](const InputState& s) { return s.GetTouch(1).position.x - s.GetTouch(0).position.x; };
    GamepadState in = Pad([](GamepadState& p) { p.rightStick = {0, 1}; });
    // The first frame only puts the fingers down; the spread starts to change on the second.
    Frame(in);
    InputState s = Frame(in);
    EXPECT_FLOAT_EQ(spread(s), GamepadInput::kStartSpread + GamepadInput::kZoomPixels);
    EXPECT_FLOAT_EQ((s.GetTouch(0).position.x + s.GetTouch(1).position.x) / 2, kCentre.x) << "a zoom alone turns nothing";
    GamepadState out = Pad([](GamepadState& p) { p.rightStick = {0, -1}; });
    // Far more frames than the pinch needs, so the spread comes to rest at its minimum and the
    // fingers then report Stationary.
    for (int i = 0; i < 200; ++i) s = Frame(out);
    EXPECT_FLOAT_EQ(spread(s), GamepadInput::kMinSpread);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(GamepadFrames, FingersGiveWayToAMouseDrag) {
    GamepadState left = Pad([](GamepadState& p) { p.leftBumper = true; });
    Frame(left);
    Frame(left);
    // A real touch replaces the pad's two fingers at once: the count is 1, with no Ended entries
    // for them.
    InputState s = Frame(left, {{0, TouchPhase::Began, {100, 100}, {0, 0}}});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(s.GetKey(Key::LeftArrow)) << "keys still count";
    InputState after = Frame(left);
    ASSERT_EQ(after.touchCount(), 2);
    // With the mouse's touch gone and the shoulder still held, the fingers start afresh with Began
    // and do not resume the old drag.
    EXPECT_EQ(after.GetTouch(0).phase, TouchPhase::Began);
}

}  // namespace
}  // namespace tumble
