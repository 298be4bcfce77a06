/*
 * Chooses the symbol a renderer carries from a palette index and one stored setting;
 * ColorController::SetColor asks on a colour change, and RefreshColourGlyphs repeats the choice
 * for carriers that already exist.
 */
#include "game/devices/ColourGlyphs.h"

#include "game/devices/ColorController.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/storage/settings_store.h"

namespace tumble {

bool ColourGlyphsShown(const SettingsStore& extras) {
    return !extras.HasKey(kColourGlyphsKey) || extras.GetInt(kColourGlyphsKey) != 0;
}

int ColourGlyphFor(const SettingsStore& extras, int colourIndex) {
    bool inPalette = colourIndex >= 0 && colourIndex < static_cast<int>(ColorController::colors.size());
    return inPalette && ColourGlyphsShown(extras) ? colourIndex : -1;
}

void MoveColourGlyphsSettingToExtras(SettingsStore& rules, SettingsStore& extras) {
    if (!rules.HasKey(kColourGlyphsKey)) return;
    // A value already in the extras wins. The copy comes before the delete below, which would
    // otherwise lose the setting; a second call finds no key and returns.
    if (!extras.HasKey(kColourGlyphsKey)) extras.SetInt(kColourGlyphsKey, rules.GetInt(kColourGlyphsKey, 1));
    rules.DeleteKey(kColourGlyphsKey);
}

void RefreshColourGlyphs(Engine& engine) {
    for (ColorController* c : engine.FindComponents<ColorController>(true))
        if (auto* r = c->gameObject().GetComponent<MeshRenderer>()) r->glyph = ColourGlyphFor(engine.extras(), c->thisColorIndex);
}

}  // namespace tumble
