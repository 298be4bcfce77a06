#pragma once
// Places the main camera under the camera rig so that the board is seen
// whole between the HUD's top and bottom bars (objects named "Top Bar" and
// "Bottom Bar"; the whole screen when there are none), whatever the
// screen's shape and whichever way the rig has turned.
//
// At the level's start zoom (GameController.startZoomDegrees) every tile and
// device fits inside the bars, re-fitted every frame, so a resize or a turn
// of the phone keeps it. A board too big to show whole with its cells at
// least `minCellShare` of the screen's short side is shown as large as
// that, as much of it as fits, with the cube kept inside the middle of the
// view so that the rest of the board lies ahead of it. Zooming in past the
// start zoom slides the view toward the cube the same way. A cube that
// leaves the board (a fall) is not followed: the board stays in frame.
//
// V (and the view button, ViewButtonScript) brings the start zoom back, and
// with it the whole board.

#include "game/player/BoardFraming.h"
#include "platform/scene/behaviour.h"

#include <vector>

namespace tumble {

class Camera;

class CameraFraming : public BehaviourOf<CameraFraming> {
public:
    float pitch = 55;            // the camera's tilt below the horizon, degrees
    float marginShare = 0.03f;   // of the short side, kept free inside the band
    float minCellShare = 0.05f;  // the smallest readable cell, of the short side
    float keepShare = 0.6f;      // middle share of the band the cube is kept in when zoomed in

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Back to the start zoom, so the whole board is in view again.
    void ShowWholeBoard();
    // Puts the camera where it shows the whole board, edge to edge, in a
    // picture of the given aspect at the camera's present zoom (previews).
    void FrameWholeBoard(float aspect);
    // Takes the board's corners afresh (they are taken on the first frame).
    void RefreshBoard();

    // The band between the bars, less the margin, for a screen of this size
    // with the engine's screen insets.
    FramingBand BandFor(int width, int height) const;
    // The camera position for the present rig, zoom and screen.
    Vec3 Placement(int width, int height) const;
    float StartZoom() const;
    const std::vector<Vec3>& boardCorners() const { return corners_; }

private:
    Camera* camera_ = nullptr;
    std::vector<Vec3> corners_;
    Vec3 boardMin_{0, 0, 0}, boardMax_{0, 0, 0};
    bool haveBoard_ = false;
};

}  // namespace tumble
