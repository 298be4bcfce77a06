#pragma once
// Where to put a camera so that a set of points (the board's corners) is
// seen whole inside a part of the screen. Plain geometry: no engine state.
//
// A band is a rectangle of the screen in normalised device coordinates
// (-1..1 on both axes, y up), for instance the space between the HUD's top
// and bottom bars less a margin. The camera looks along a fixed rotation
// (its forward, up and right axes) with a vertical field of view in degrees
// and an aspect of width / height.

#include "platform/core/math.h"

#include <vector>

namespace tumble {

class Engine;

struct FramingBand {
    float left = -1, right = 1, bottom = -1, top = 1;

    Vec2 centre() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
};

struct CameraLens {
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 1;        // width / height
};

// The nearest camera position from which every point projects inside the
// band. With no points, the origin's position for a camera one unit away.
Vec3 FitCameraPosition(const std::vector<Vec3>& points, const CameraLens& lens, const FramingBand& band);

// The camera position that shows `focus` at the band's centre from `depth`
// units along the view.
Vec3 CameraLookingAt(Vec3 focus, float depth, const CameraLens& lens, const FramingBand& band);

// Where a world point lands on the screen, in normalised device
// coordinates, for a camera at `eye`; z is the depth along the view.
Vec3 ProjectToDevice(Vec3 point, Vec3 eye, const CameraLens& lens);

// The corners of every mesh the board is made of at this moment: tiles,
// blocks, devices, the goal and the player's cube, on active objects.
// Bullets in flight and flat hint marks are left out. Corners that coincide
// (neighbouring tiles) are kept once.
std::vector<Vec3> BoardCorners(Engine& engine);

}  // namespace tumble
