#pragma once
// Input from a browser page: touch, mouse and key events. The page's event
// handlers call the methods below whenever events arrive; Poll hands them to
// the game one frame at a time, so a touch that begins and ends between two
// frames is still seen beginning in one frame and ending in the next, and a
// key pressed and let go between frames is still down for one frame.
//
// Positions come in canvas pixels with the origin at the top-left corner
// (as the browser gives them, times the device pixel ratio); the height set
// by SetCanvasHeight turns them to the game's bottom-left origin.
//
// Each touch gets the lowest finger id not in use, as long as it is down.
// On desktop browsers the mouse stands in for touches: a left-button drag is
// one finger, a right-button drag two fingers moving together (pan), and the
// wheel a pinch about the pointer. The first touch also drives the widget
// pointer; with no touch the pointer follows the mouse.
//
// Gamepads: the page reads the pads of the browser's "standard" layout
// once a frame (navigator.getGamepads()) and hands them over with
// SetGamepads; Poll adds them to the frame as gamepad.h describes.

#include "platform/input/gamepad.h"
#include "platform/input/input.h"

#include <optional>
#include <string>
#include <vector>

namespace tumble {

class BrowserInput : public InputSource {
public:
    // The browser's names for the keys the game reads (KeyboardEvent.code);
    // none for any other key.
    static std::optional<Key> KeyFromCode(const std::string& code);

    void SetCanvasHeight(float pixels) { height_ = pixels; }

    // One pad of the "standard" layout: `buttons` are the pressed flags (1
    // pressed, 0 not) by the layout's button index (0 A, 1 B, 2 X, 3 Y,
    // 4 / 5 shoulders, 8 back, 9 start, 12-15 d-pad up, down, left, right),
    // `axes` the left stick's x and y then the right stick's, y growing
    // downwards as the browser gives it. Missing entries read as released.
    static GamepadState GamepadFromStandard(const std::vector<float>& buttons, const std::vector<float>& axes);
    // The pads as they are now, read as one; their camera fingers move about `centre` (game pixels).
    void SetGamepads(const std::vector<GamepadState>& pads, Vec2 centre);

    // `id` is the browser's touch identifier.
    void TouchStart(long id, Vec2 position);
    void TouchMove(long id, Vec2 position);
    void TouchEnd(long id, Vec2 position);
    void TouchCancel(long id);

    // Buttons as the browser numbers them: 0 left, 2 right; others are ignored.
    void MouseDown(int button, Vec2 position);
    void MouseMove(Vec2 position);
    void MouseUp(int button, Vec2 position);
    // Wheel steps in pixels, positive away from the user (zooms out).
    void Wheel(float deltaY);

    void KeyDown(Key key);
    void KeyUp(Key key);
    // The page lost focus: every key is let go and every touch cancelled.
    void Blur();

    void Poll(InputState& state) override;

    int activeTouches() const { return static_cast<int>(touches_.size()); }

private:
    // Identifiers for the mouse's stand-in fingers, outside the browser's range.
    static constexpr long kLeftFinger = -1, kPanFingerA = -2, kPanFingerB = -3, kPinchFingerA = -4, kPinchFingerB = -5;

    struct Tracked {
        long id = 0;
        int fingerId = 0;
        Vec2 start{0, 0};
        Vec2 position{0, 0};  // latest, game coordinates
        Vec2 reported{0, 0};  // as last handed to the game
        bool began = false;   // Began has been handed out
        bool ended = false;
        bool canceled = false;
    };

    Vec2 ToGame(Vec2 p) const { return {p.x, height_ - p.y}; }
    Tracked* Find(long id);
    void Start(long id, Vec2 gamePosition);
    void Move(long id, Vec2 gamePosition);
    void End(long id, Vec2 gamePosition, bool canceled);
    void StepPinch();

    float height_ = 0;
    std::vector<Tracked> touches_;  // in the order they began
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};  // went down since the last poll
    Vec2 mouse_{-1, -1};  // game coordinates
    bool leftDown_ = false, rightDown_ = false;
    // The wheel's pinch: wheel movement not yet handed out, and whether the
    // two stand-in fingers are down.
    float wheelPending_ = 0;
    bool pinching_ = false;
    float pinchSpacing_ = 0;
    GamepadState pad_;
    Vec2 padCentre_{0, 0};
    GamepadInput padInput_;
    // A phone's until a key, click or wheel says otherwise.
    InputDevice device_ = InputDevice::Touch;
};

}  // namespace tumble
