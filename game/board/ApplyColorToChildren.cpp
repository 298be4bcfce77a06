/*
 * Awake passes the colour field to SetColor, which writes it into the materials; a later SetColor
 * leaves the field as it was.
 */
#include "game/board/ApplyColorToChildren.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace tumble {

void ApplyColorToChildren::Awake() { SetColor(color); }

void ApplyColorToChildren::SetColor(Rgba c) {
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().tag == "Star") continue;
        r->material.SetColor("_Color", c);
    }
}

}  // namespace tumble
