#include "game/devices/ColorController.h"

#include "game/devices/ColourGlyphs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace tumble {

const std::array<Rgba, 5> ColorController::colors = {{
    {0, 0, 0, 1},  // black
    {1, 0, 0, 1},  // red
    {0, 1, 0, 1},  // green
    {0, 1, 1, 1},  // cyan
    {1, 0, 1, 1},  // magenta
}};

void ColorController::Start() {
    rend = gameObject().GetComponent<MeshRenderer>();
    SetColor(thisColorIndex);
}

void ColorController::SetColor(int newIndex) {
    // Bullets are coloured in the step that creates them, before their first
    // frame has cached the renderer. Other carriers asked before their first
    // frame look it up too, rather than dropping the colour.
    if (gameObject().tag == "Bullet" || !rend) rend = gameObject().GetComponent<MeshRenderer>();
    if (newIndex < 0 || newIndex >= static_cast<int>(colors.size())) return;
    if (rend) {
        rend->material.SetColor("_Color", colors[static_cast<size_t>(newIndex)]);
        rend->glyph = ColourGlyphFor(engine().extras(), newIndex);
    }
    thisColorIndex = newIndex;
}

}  // namespace tumble
