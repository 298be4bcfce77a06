#pragma once
// Draws the interface: every placed widget in order (panels, images, raw
// images, buttons, sliders, drop-downs, text), then the open list of a
// drop-down over everything, then any overlay text (the F3 readout).
// Looks: rounded panels with a soft shadow; buttons darken when hovered and
// more when pressed; widgets that are not interactable are faded.

#include "platform/render/font.h"
#include "platform/render/text_layout.h"
#include "platform/ui/layout.h"
#include "platform/window/glyph_atlas.h"
#include "platform/window/texture_cache.h"
#include "platform/window/ui_batch.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tumble {

class Engine;

class WidgetPainter {
public:
    bool Init(const std::string& contentDir, std::string& error);

    // Draws into the bound framebuffer of the given size.
    void Paint(Engine& engine, TextureCache& textures, int width, int height, const std::string& overlay);

    // Text in a box, wrapped and shrunk to fit, centred vertically.
    // alignment 0 left, 1 centre, 2 right. pixelSize is in screen pixels.
    // With a visible `plate`, a rounded panel just around the lines first.
    void DrawText(const std::string& text, const ScreenRect& box, float pixelSize, Rgba colour, int alignment,
                  Rgba plate = {0, 0, 0, 0});

private:
    void PaintWidget(const PlacedWidget& p, TextureCache& textures);
    void PaintOpenList(const PlacedWidget& p, const RectLayout& layout, Vec2 pointer);
    void Panel(const ScreenRect& r, Rgba colour, float radius, float shadow);

    struct FittedText {
        std::u32string text;
        TextFit fit;
    };

    Font font_;
    std::unordered_map<std::string, FittedText> fits_;
    GlyphAtlas atlas_;
    UiBatch batch_;
    float scale_ = 1;
};

}  // namespace tumble
