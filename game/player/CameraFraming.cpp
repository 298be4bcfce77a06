/*
 * Works out the camera's position afresh in LateUpdate from cached board corners, the rig's turn,
 * the zoom and the room the bars leave. Placement fits the whole board at the start zoom, comes
 * nearer if cells would be too small, then shifts the view toward the cube. No position carries
 * over between frames, so a new zoom or screen size shows at once.
 */
#include "game/player/CameraFraming.h"

#include "game/level/GameController.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace tumble {

void CameraFraming::Start() {
    camera_ = gameObject().GetComponent<Camera>();
    transform().SetLocalEulerAngles({pitch, 0, 0});
}

void CameraFraming::Update() {
    if (engine().input.GetKeyDown(Key::V)) ShowWholeBoard();
}

void CameraFraming::RefreshBoard() {
    corners_ = BoardCorners(engine());
    haveBoard_ = !corners_.empty();
    // An empty board leaves haveBoard_ false, so LateUpdate tries again next frame; corners once
    // found stay until RefreshBoard is called again.
    if (!haveBoard_) return;
    boardMin_ = boardMax_ = corners_.front();
    for (const Vec3& p : corners_) {
        boardMin_ = glm::min(boardMin_, p);
        boardMax_ = glm::max(boardMax_, p);
    }
}

float CameraFraming::StartZoom() const {
    if (GameObject* o = engine().FindWithTag("GameController"))
        if (GameController* gc = o->GetComponent<GameController>()) return gc->startZoomDegrees;
    // With no controller the present zoom counts as the start zoom, so Placement sees no zooming
    // in.
    return camera_ ? camera_->fieldOfView : 60.0f;
}

void CameraFraming::ShowWholeBoard() {
    if (camera_) camera_->fieldOfView = StartZoom();
}

FramingBand CameraFraming::BandFor(int width, int height) const {
    float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    // The bars sit inside the safe area; so does the board, side to side.
    ScreenInsets insets = engine().screenInsets;
    RectLayout layout(width, height, insets);
    const ScreenRect& safe = layout.safeArea();
    float bottom = safe.min.y, top = safe.max.y;
    for (const PlacedWidget& p : layout.Place(engine())) {
        if (p.object->name == "Top Bar") top = std::min(top, p.rect.min.y);
        if (p.object->name == "Bottom Bar") bottom = std::max(bottom, p.rect.max.y);
    }
    float m = marginShare * std::min(w, h);
    // The margins take m off each end, so below 4 * m less than half the gap would be left for the
    // board.
    if (top - bottom < 4 * m) {  // bars that leave no room: use the whole safe area
        bottom = safe.min.y;
        top = safe.max.y;
    }
    FramingBand b;
    // Pixels 0..w map to -1..1: with w = 1000, a safe edge at 0 and m = 30, left is -0.94.
    b.left = -1 + 2 * (safe.min.x + m) / w;
    b.right = -1 + 2 * (safe.max.x - m) / w;
    b.bottom = -1 + 2 * (bottom + m) / h;
    b.top = -1 + 2 * (top - m) / h;
    return b;
}

Vec3 CameraFraming::Placement(int width, int height) const {
    const Transform* rig = transform().parent();
    float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    CameraLens lens;
    lens.rotation = (rig ? rig->rotation() : Quat(1, 0, 0, 0)) * FromEuler({pitch, 0, 0});
    lens.aspect = w / h;
    lens.fieldOfView = StartZoom();
    FramingBand band = BandFor(width, height);
    // Fitted at the start zoom, not the present one: a narrower lens would push the eye back and
    // cancel the zoom.
    Vec3 eye = FitCameraPosition(corners_, lens, band);

    // How big a cell comes out in the middle of the board: too small to
    // read, and the camera comes nearer, the board's middle in the middle.
    Vec3 middle = (boardMin_ + boardMax_) * 0.5f;
    Vec3 forward = lens.rotation * Vec3(0, 0, 1);
    float ty = std::tan(lens.fieldOfView * 0.5f * kDegToRad);
    float bandHeight = (band.top - band.bottom) * 0.5f * h;
    float depth = glm::dot(middle - eye, forward);
    float minCell = minCellShare * std::min(w, h);
    // A cell at depth d is about h / (2 * ty * d) pixels high, solved here for d. A 1000 by 1000
    // screen at 60 degrees with a share of 0.05 gives 1000 / (2 * 0.577 * 50), about 17.3 units.
    float maxDepth = h / (2 * ty * std::max(minCell, 1.0f));
    bool whole = depth <= maxDepth;
    if (!whole) eye = CameraLookingAt(middle, maxDepth, lens, band);
    (void)bandHeight;

    // Zoomed in (or too big to see whole): keep the cube, held on the
    // board, inside the middle of the band.
    float zoom = camera_ ? camera_->fieldOfView : lens.fieldOfView;
    float startTan = ty, nowTan = std::tan(std::clamp(zoom, 1.0f, 179.0f) * 0.5f * kDegToRad);
    float share = 1;
    if (!whole) share = keepShare;
    else if (nowTan < startTan) share = std::max(keepShare, 1 - (1 - nowTan / startTan) * (1 - keepShare) / 0.3f);
    if (share < 1 && rig) {
        CameraLens now = lens;
        now.fieldOfView = zoom;
        Vec3 focus = glm::clamp(rig->position(), boardMin_, boardMax_);
        Vec3 p = ProjectToDevice(focus, eye, now);
        if (p.z > 0) {
            Vec2 c = band.centre();
            float hx = (band.right - band.left) * 0.5f * share, hy = (band.top - band.bottom) * 0.5f * share;
            // Zero while the cube is within the kept part; otherwise the overshoot, which times
            // depth and tangent is the world distance that brings the cube just to the edge.
            float dx = p.x - std::clamp(p.x, c.x - hx, c.x + hx);
            float dy = p.y - std::clamp(p.y, c.y - hy, c.y + hy);
            float tyNow = nowTan, txNow = nowTan * now.aspect;
            eye += (lens.rotation * Vec3(1, 0, 0)) * (dx * p.z * txNow) + (lens.rotation * Vec3(0, 1, 0)) * (dy * p.z * tyNow);
        }
    }
    return eye;
}

void CameraFraming::LateUpdate() {
    if (!haveBoard_) RefreshBoard();
    if (!haveBoard_) return;
    transform().SetLocalEulerAngles({pitch, 0, 0});
    transform().SetPosition(Placement(engine().screenWidth, engine().screenHeight));
}

// Sets the position only, and the next LateUpdate replaces it.
void CameraFraming::FrameWholeBoard(float aspect) {
    if (!haveBoard_) RefreshBoard();
    if (!haveBoard_ || !camera_) return;
    const Transform* rig = transform().parent();
    CameraLens lens;
    lens.rotation = (rig ? rig->rotation() : Quat(1, 0, 0, 0)) * FromEuler({pitch, 0, 0});
    lens.aspect = aspect > 0 ? aspect : 1.0f;
    lens.fieldOfView = camera_->fieldOfView;
    FramingBand band;
    band.left = band.bottom = -1 + 2 * marginShare;
    band.right = band.top = 1 - 2 * marginShare;
    transform().SetPosition(FitCameraPosition(corners_, lens, band));
}

}  // namespace tumble
