/*
 * Walks GLFW's joystick slots in order and folds each mapped pad into a single state, so input
 * code sees one pad however many are plugged in; a slot that gives no reading changes nothing.
 */
#include "platform/window/glfw_gamepad.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <glm/glm.hpp>

namespace tumble {

GamepadState ReadGlfwGamepads() {
    GamepadState out;
#ifndef __EMSCRIPTEN__  // the browser's pads come through the page's own reader
    for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j) {
        GLFWgamepadstate s;
        // The struct is filled only when the second call succeeds, so a failing slot has to be
        // skipped before anything reads it.
        if (!glfwJoystickIsGamepad(j) || !glfwGetGamepadState(j, &s)) continue;
        out.connected = true;
        auto down = [&](int button) { return s.buttons[button] == GLFW_PRESS; };
        out.a = out.a || down(GLFW_GAMEPAD_BUTTON_A);
        out.b = out.b || down(GLFW_GAMEPAD_BUTTON_B);
        out.x = out.x || down(GLFW_GAMEPAD_BUTTON_X);
        out.y = out.y || down(GLFW_GAMEPAD_BUTTON_Y);
        out.leftBumper = out.leftBumper || down(GLFW_GAMEPAD_BUTTON_LEFT_BUMPER);
        out.rightBumper = out.rightBumper || down(GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER);
        out.back = out.back || down(GLFW_GAMEPAD_BUTTON_BACK);
        out.start = out.start || down(GLFW_GAMEPAD_BUTTON_START);
        out.dpadUp = out.dpadUp || down(GLFW_GAMEPAD_BUTTON_DPAD_UP);
        out.dpadDown = out.dpadDown || down(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
        out.dpadLeft = out.dpadLeft || down(GLFW_GAMEPAD_BUTTON_DPAD_LEFT);
        out.dpadRight = out.dpadRight || down(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
        // GLFW's stick y grows downwards.
        Vec2 left(s.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -s.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
        Vec2 right(s.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], -s.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
        // Length decides, so x and y come from the same pad: with (0.3, 0.4) held, length 0.5, a
        // later pad's (0, -0.8) replaces the pair. An equal length keeps the earlier slot's stick.
        if (glm::length(left) > glm::length(out.leftStick)) out.leftStick = left;
        if (glm::length(right) > glm::length(out.rightStick)) out.rightStick = right;
    }
#endif
    return out;
}

}  // namespace tumble
