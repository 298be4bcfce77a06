#pragma once
// The gamepads GLFW knows a mapping for, read as one: a button is down when
// it is down on any pad, and each stick is the one leaning furthest. With
// no such pad the state says not connected (always in the browser build,
// which does not read pads through GLFW). Call after glfwPollEvents().

#include "platform/input/gamepad.h"

namespace tumble {

GamepadState ReadGlfwGamepads();

}  // namespace tumble
