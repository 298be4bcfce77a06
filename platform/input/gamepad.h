#pragma once
// A gamepad as the game's keys and touches. A source fills one
// GamepadState a frame in this layout, the common one of GLFW's gamepad
// mapping and the browser's "standard" one; ReadGamepad turns it into
// controls and GamepadInput adds those to the frame's input state.
//
// Bindings:
//   d-pad, left stick        W / A / S / D down (up, left, down, right: world
//                            directions, as the keys); one press per push
//   left / right shoulder    the camera turn of LeftArrow / RightArrow
//   right stick sideways     the same turn, as fast as the stick leans
//   right stick up / down    zoom in / out
//   B (east)                 Z: rewind
//   Y (north)                Y: redo
//   X (west)                 R: fire the launch tubes
//   Start                    Escape: pause and resume
// Menus read the pad through keys of its own, held alongside those above:
// A PadA, B PadB, the shoulders PadLeftShoulder / PadRightShoulder, and a
// push of the d-pad or left stick PadUp / PadDown / PadLeft / PadRight.
// The camera turn and zoom are the touch gesture for them (two fingers
// dragged sideways, spread or pinched), since the game reads the arrows
// only when it ignores touches; the arrows are held as well for that case.
// The sticks press at a tilt of 0.5 and let go below 0.3, so a stick
// resting near the edge never chatters; the right stick's turn and zoom
// start past 0.2, and only along the axis it leans most.

#include "platform/input/input.h"

#include <array>
#include <vector>

namespace tumble {

struct GamepadState {
    bool connected = false;
    bool a = false, b = false, x = false, y = false;  // south, east, west, north
    bool leftBumper = false, rightBumper = false;
    bool back = false, start = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    Vec2 leftStick{0, 0}, rightStick{0, 0};  // -1..1, +x right, +y up
};

using KeySet = std::array<bool, static_cast<size_t>(Key::Count)>;

struct GamepadControls {
    KeySet held{};
    Key stickMove = Key::Count;  // the key the left stick holds; Count for none
    int stickTurn = 0;           // the right stick past its press tilt: -1 left, +1 right
    float turn = 0;              // -1..1; positive turns as LeftArrow does
    float zoom = 0;              // -1..1; positive zooms in
};

// Several pads read as one: a button is down when it is down on any
// connected pad, and each stick is the one leaning furthest.
GamepadState CombineGamepads(const std::vector<GamepadState>& pads);

// The controls now, given those of the frame before (for the sticks' let-go tilt).
GamepadControls ReadGamepad(const GamepadState& pad, const GamepadControls& before);

// Adds a pad to each frame's input: its keys are held while held and down
// on the frame they start; its turn and zoom move two fingers of their own
// around `centre` (pixels). The fingers give way to touches already in the
// frame (a mouse drag): they are dropped and begin again afterwards. A pad
// in use makes the gamepad the frame's device.
class GamepadInput {
public:
    void Apply(const GamepadState& pad, Vec2 centre, InputState& state);

    static constexpr float kTurnPixels = 12;  // finger travel per frame at full turn
    static constexpr float kZoomPixels = 6;    // finger spread per frame at full zoom
    static constexpr float kStartSpread = 600;
    static constexpr float kMinSpread = 40;

private:
    GamepadControls before_;
    bool fingers_ = false;
    Vec2 at_[2]{};
};

}  // namespace tumble
