/*
 * Start finds a colour carrier among the object's ancestors once, and LateUpdate copies its
 * palette colour to the mesh.
 */
#include "game/devices/MatchCarrierColour.h"

#include "game/devices/ColorController.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace tumble {

void MatchCarrierColour::Start() {
    rend_ = gameObject().GetComponent<MeshRenderer>();
    // Starts at the parent, so a carrier on this object itself is passed over.
    for (Transform* t = transform().parent(); t && !carrier_; t = t->parent())
        carrier_ = t->gameObject().GetComponent<ColorController>();
    LateUpdate();
}

void MatchCarrierColour::LateUpdate() {
    if (!carrier_ || !rend_) return;
    int i = carrier_->thisColorIndex;
    if (i >= 0 && i < static_cast<int>(ColorController::colors.size()))
        rend_->material.color = ColorController::colors[static_cast<size_t>(i)];
}

}  // namespace tumble
