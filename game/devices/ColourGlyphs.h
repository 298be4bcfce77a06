#pragma once
// Colour glyphs: a colour carrier's palette index is also drawn as a symbol
// on its renderer (0 dot, 1 cross, 2 triangle, 3 square, 4 ring), so no
// rule asks the player to tell hues apart. A setting of our own, kept in the
// engine's extras store (never the rules' one): "Colour Glyphs" (int, 1
// shown, 0 hidden), shown when the key is missing, so clearing all progress,
// which empties that store too, shows them again.

namespace tumble {

class Engine;
class SettingsStore;

inline constexpr const char* kColourGlyphsKey = "Colour Glyphs";

// `extras` is the engine's extras store.
bool ColourGlyphsShown(const SettingsStore& extras);
// The renderer glyph for a palette index: the index itself while glyphs are
// shown and the index is in the palette, otherwise -1 (none).
int ColourGlyphFor(const SettingsStore& extras, int colourIndex);
// An earlier build kept the setting among the rules' keys: a value found
// there moves to the extras (unless they have one already) and the rules'
// store loses the key. Nothing else is touched.
void MoveColourGlyphsSettingToExtras(SettingsStore& rules, SettingsStore& extras);
// Brings every carrier in the scenes (shown or not) in line with the
// setting; for a change of the setting while carriers exist.
void RefreshColourGlyphs(Engine& engine);

}  // namespace tumble
