/*
 * Turns the engine's placed widgets into quads on one UiBatch. Paint lays the widgets out, opens
 * the batch, sends each to PaintWidget, then adds open drop-down lists and the overlay, and closes
 * the batch. Text goes through DrawText, which fits it to a box, keeps the fit for later frames
 * and queues a quad per visible glyph from the atlas. Later quads cover earlier ones, so the order
 * of calls decides what is on top. Init must have succeeded before Paint.
 */
#include "platform/window/widget_painter.h"

#include "platform/render/text_layout.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace tumble {

namespace {

Rgba Shade(Rgba c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Rgba Faded(Rgba c, bool interactable) { return interactable ? c : Rgba{c.r, c.g, c.b, c.a * 0.5f}; }
Rgba Alpha(Rgba c, float a) { return {c.r, c.g, c.b, c.a * a}; }

const Rgba kInk{0.1f, 0.1f, 0.1f, 1};
const Rgba kAccent{0.22f, 0.52f, 0.92f, 1};
const Rgba kTrack{0.78f, 0.79f, 0.82f, 1};

ScreenRect Inset(const ScreenRect& r, float dx, float dy) { return {{r.min.x + dx, r.min.y + dy}, {r.max.x - dx, r.max.y - dy}}; }
ScreenRect Moved(const ScreenRect& r, Vec2 d) { return {r.min + d, r.max + d}; }

}  // namespace

bool WidgetPainter::Init(const std::string& contentDir, std::string& error) {
    std::string path = FindFontFile(contentDir);
    if (path.empty()) {
        error = "no font: install fonts-dejavu-core (DejaVuSans.ttf) or put it in " + contentDir + "/fonts/";
        return false;
    }
    if (!font_.Load(path, error)) return false;
    if (!batch_.Init(error)) return false;
    // Queued glyph quads refer to places in the atlas texture, so they have to be drawn before the
    // atlas gives those places to other glyphs.
    atlas_.beforeReset = [this] { batch_.Flush(); };
    return true;
}

void WidgetPainter::Panel(const ScreenRect& r, Rgba colour, float radius, float shadow) {
    // The shadow is a black quad queued before the panel, with `shadow` as its softness, and moved
    // down, since y grows upwards: a shadow of 12 drops by 4.2 pixels. Nearly clear panels get
    // none, as it would show through them.
    if (shadow > 0 && colour.a > 0.3f)
        batch_.Quad(Moved(r, {0, -shadow * 0.35f}), {0, 0, 0, 0.16f * colour.a}, UiFill::Colour, 0, radius, shadow);
    batch_.Quad(r, colour, UiFill::Colour, 0, radius, 1);
}

void WidgetPainter::DrawText(const std::string& text, const ScreenRect& box, float pixelSize, Rgba colour, int alignment,
                             Rgba plate) {
    if (text.empty() || colour.a <= 0 || pixelSize < 1 || !font_.loaded()) return;
    // Labels rarely change between frames: keep their line breaks.
    std::string key = text;
    // The zero byte keeps the text apart from the numbers, so digits at the end of a label cannot
    // be taken for part of the size.
    key += '\0';
    key += std::to_string(pixelSize) + ' ' + std::to_string(box.width()) + ' ' + std::to_string(box.height());
    auto cached = fits_.find(key);
    if (cached == fits_.end()) {
        // Emptied as a whole once past 1024 entries, and before the insert, so `cached` is not
        // left pointing at a cleared entry.
        if (fits_.size() > 1024) fits_.clear();
        std::u32string decoded = DecodeUtf8(text);
        TextFit f = FitText(font_, decoded, pixelSize, box.width(), box.height());
        cached = fits_.emplace(std::move(key), FittedText{std::move(decoded), std::move(f)}).first;
    }
    const std::u32string& u = cached->second.text;
    const TextFit& fit = cached->second.fit;
    // Cut to a whole size, which the atlas is asked for: 17.6 becomes 17, and the line metrics
    // below use the same size as the glyphs.
    int px = static_cast<int>(fit.pixelSize);
    float size = static_cast<float>(px);
    float lineHeight = std::round(font_.LineHeight(size));
    float ascent = font_.Ascent(size), descent = font_.Descent(size);
    // From the top of the first line to the bottom of the last: three lines with line height 20,
    // ascent 15 and descent 4 take 2 * 20 + 15 + 4 = 59 pixels.
    float blockHeight = lineHeight * static_cast<float>(fit.lines.size() - 1) + ascent + descent;
    float top = box.centre().y + blockHeight * 0.5f;
    auto lineStart = [&](const TextLine& line) {
        return std::round(alignment == 0   ? box.min.x
                          : alignment == 2 ? box.max.x - line.width
                                           : box.centre().x - line.width * 0.5f);
    };
    if (plate.a > 0 && !fit.lines.empty()) {
        // The bounds start crossed over, so they take the extent of the lines and not of the box.
        float left = box.max.x, right = box.min.x;
        for (const TextLine& line : fit.lines) {
            left = std::min(left, lineStart(line));
            right = std::max(right, lineStart(line) + line.width);
        }
        float pad = size * 0.45f;
        ScreenRect r{{left - pad, top - blockHeight - pad * 0.6f}, {right + pad, top + pad * 0.6f}};
        batch_.Quad(r, {plate.r, plate.g, plate.b, plate.a * colour.a}, UiFill::Colour, 0, size * 0.5f, 1);
    }
    for (size_t li = 0; li < fit.lines.size(); ++li) {
        const TextLine& line = fit.lines[li];
        float baseline = std::round(top - ascent - lineHeight * static_cast<float>(li));
        float pen = lineStart(line);
        for (size_t i = line.begin; i < line.end; ++i) {
            char32_t cp = u[i];
            const AtlasGlyph& g = atlas_.Get(font_, cp, px);
            if (g.width > 0) {
                // Whole pixel edges keep glyphs sharp: the centre of each border pixel lies half a
                // pixel inside, where the batch's shader gives full coverage.
                float x0 = std::round(pen) + static_cast<float>(g.left);
                float y1 = baseline + static_cast<float>(g.top);
                ScreenRect r{{x0, y1 - static_cast<float>(g.height)}, {x0 + static_cast<float>(g.width), y1}};
                batch_.Quad(r, colour, UiFill::Glyph, atlas_.texture(), 0, 1, {g.u0, g.v0}, {g.u1, g.v1});
            }
            // The pen keeps its fraction and only the quad is rounded, so errors do not add up:
            // advances of 7.4 put glyphs at 0, 7 and 15. A glyph without pixels, such as a space,
            // still moves the pen.
            pen += font_.Advance(cp, size);
            if (i + 1 < line.end) pen += font_.Kerning(cp, u[i + 1], size);
        }
    }
}

void WidgetPainter::PaintWidget(const PlacedWidget& p, TextureCache& textures) {
    const ScreenRect& r = p.rect;
    const float s = p.scale;
    if (auto* t = dynamic_cast<Text*>(p.widget)) {
        DrawText(t->text, r, t->fontSize * s, t->color, t->alignment, t->backdrop);
    } else if (auto* img = dynamic_cast<Image*>(p.widget)) {
        if (img->sprite.empty()) {
            float radius = std::min(28.0f * s, std::min(r.width(), r.height()) * 0.5f);
            Panel(r, img->color, radius, 18.0f * s);
        } else if (const GlTexture* tex = textures.Get(img->sprite)) {
            batch_.Quad(r, img->color, UiFill::Texture, tex->id);
        } else {
            // A named sprite that is missing or still loading shows as a plain rectangle in the
            // image's colour.
            batch_.Quad(r, img->color);
        }
    } else if (auto* raw = dynamic_cast<RawImage*>(p.widget)) {
        // A picture that is not there leaves the space empty; one still on
        // its way shows as a pale card of the same shape.
        float radius = std::min(14.0f * s, r.height() * 0.5f);
        if (const GlTexture* tex = textures.Get(raw->texture))
            batch_.Quad(r, raw->color, UiFill::Texture, tex->id, radius, 1);
        else if (textures.Loading(raw->texture))
            batch_.Quad(r, Alpha(Shade(raw->color, 0.85f), 0.35f), UiFill::Colour, 0, radius, 1);
    } else if (auto* b = dynamic_cast<Button*>(p.widget)) {
        Rgba c = b->color;
        if (b->interactable && b->pressed)
            c = Shade(c, 0.8f);
        else if (b->interactable && b->hovered)
            c = Shade(c, 0.93f);
        float radius = std::min(22.0f * s, std::min(r.width(), r.height()) * 0.5f);
        ScreenRect body = b->pressed ? Moved(r, {0, -2.0f * s}) : r;
        Panel(body, Faded(c, b->interactable), radius, (b->pressed ? 6.0f : 12.0f) * s);
    } else if (auto* sl = dynamic_cast<Slider*>(p.widget)) {
        float knobR = RectLayout::SliderKnobRadius(r);
        float cy = r.centre().y;
        float th = std::max(2.0f, r.height() * 0.28f);
        ScreenRect track{{r.min.x + knobR * 0.5f, cy - th * 0.5f}, {r.max.x - knobR * 0.5f, cy + th * 0.5f}};
        float kx = RectLayout::SliderKnobX(r, *sl);
        batch_.Quad(track, Faded(kTrack, sl->interactable), UiFill::Colour, 0, th * 0.5f, 1);
        ScreenRect filled = track;
        filled.max.x = kx;
        batch_.Quad(filled, Faded(kAccent, sl->interactable), UiFill::Colour, 0, th * 0.5f, 1);
        float kr = knobR * 0.9f;
        ScreenRect knob{{kx - kr, cy - kr}, {kx + kr, cy + kr}};
        Panel(knob, Faded({1, 1, 1, 1}, sl->interactable), kr, 8.0f * s);
        // The inset leaves a dot of 0.38 kr: for kr 10 the half size is 3.8, and Quad lowers the
        // radius to that, giving a circle.
        batch_.Quad(Inset(knob, kr * 0.62f, kr * 0.62f), Faded(kAccent, sl->interactable), UiFill::Colour, 0, kr, 1);
    } else if (auto* d = dynamic_cast<Dropdown*>(p.widget)) {
        float radius = std::min(18.0f * s, r.height() * 0.5f);
        Panel(r, Faded({1, 1, 1, 0.96f}, d->interactable), radius, 10.0f * s);
        float pad = r.height() * 0.3f;
        float px = r.height() * 0.45f;
        // A value outside the options gives an empty label, which DrawText skips.
        std::string label = d->value >= 0 && d->value < static_cast<int>(d->options.size())
                                ? d->options[static_cast<size_t>(d->value)]
                                : std::string();
        // The label stops short of the arrow: at height 40 it ends 36 pixels from the right edge,
        // and the arrow's box spans 32 to 12.
        ScreenRect textBox{{r.min.x + pad, r.min.y}, {r.max.x - pad - r.height() * 0.6f, r.max.y}};
        DrawText(label, textBox, px, Faded(kInk, d->interactable), 0);
        ScreenRect caret{{r.max.x - pad - r.height() * 0.5f, r.min.y}, {r.max.x - pad, r.max.y}};
        DrawText(d->expanded ? "\u25B2" : "\u25BC", caret, px * 0.7f, Faded(kInk, d->interactable), 1);
    }
}

// Paint calls this only after checking that the widget is a Dropdown, which the static_cast relies
// on.
void WidgetPainter::PaintOpenList(const PlacedWidget& p, const RectLayout& layout, Vec2 pointer) {
    auto* d = static_cast<Dropdown*>(p.widget);
    int n = static_cast<int>(d->options.size());
    if (n == 0) return;
    ScreenRect first = layout.DropdownItemRect(p.rect, n, 0), last = layout.DropdownItemRect(p.rect, n, n - 1);
    // Taking the smallest and largest corners covers the list whether its rows run up or down.
    ScreenRect all{glm::min(first.min, last.min), glm::max(first.max, last.max)};
    float radius = std::min(14.0f * p.scale, p.rect.height() * 0.3f);
    Panel(all, {1, 1, 1, 0.98f}, radius, 16.0f * p.scale);
    float pad = p.rect.height() * 0.3f;
    for (int i = 0; i < n; ++i) {
        ScreenRect row = layout.DropdownItemRect(p.rect, n, i);
        if (i == d->value)
            batch_.Quad(Inset(row, 4, 3), Alpha(kAccent, 0.18f), UiFill::Colour, 0, radius * 0.6f, 1);
        else if (row.Contains(pointer))
            batch_.Quad(Inset(row, 4, 3), {0, 0, 0, 0.06f}, UiFill::Colour, 0, radius * 0.6f, 1);
        ScreenRect text{{row.min.x + pad, row.min.y}, {row.max.x - pad, row.max.y}};
        DrawText(d->options[static_cast<size_t>(i)], text, p.rect.height() * 0.45f, kInk, 0);
    }
}

void WidgetPainter::Paint(Engine& engine, TextureCache& textures, int width, int height, const std::string& overlay) {
    // An off-screen picture (a preview) has no notch.
    bool onScreen = width == engine.screenWidth && height == engine.screenHeight;
    RectLayout layout(width, height, onScreen ? engine.screenInsets : ScreenInsets{});
    scale_ = layout.scale();
    std::vector<PlacedWidget> placed = layout.Place(engine);
    batch_.Begin(width, height, textures.white());
    for (const PlacedWidget& p : placed) {
        // The gamepad's focus: an accent ring just outside the widget.
        if (p.widget->focused) {
            float grow = 10.0f * p.scale;
            // The ring is a filled quad drawn before the widget, so its rim shows around it.
            // Growing the radius by the same amount as the sides keeps the corners parallel: a 100
            // x 40 widget at scale 1 gets radius 20 + 10 = 30.
            float radius = std::min(26.0f * p.scale, std::min(p.rect.width(), p.rect.height()) * 0.5f) + grow;
            batch_.Quad(Inset(p.rect, -grow, -grow), kAccent, UiFill::Colour, 0, radius, 1);
        }
        PaintWidget(p, textures);
    }
    // A second pass, so that an open list covers widgets placed after its own.
    for (const PlacedWidget& p : placed)
        if (auto* d = dynamic_cast<Dropdown*>(p.widget); d && d->expanded) PaintOpenList(p, layout, engine.input.pointer);
    if (!overlay.empty()) {
        // Stays at 16 pixels up to a scale of 0.5, then grows with it; scale 1 gives 32.
        float px = std::max(12.0f, std::round(16.0f * std::max(1.0f, scale_ * 2.0f)));
        int lines = 1 + static_cast<int>(std::count(overlay.begin(), overlay.end(), '\n'));
        // The extra px of height is the half px of padding that Inset takes off above and below
        // the text.
        float h = (font_.LineHeight(px) * static_cast<float>(lines)) + px;
        float w = px * 24;
        ScreenRect box{{8, static_cast<float>(height) - 8 - h}, {8 + w, static_cast<float>(height) - 8}};
        batch_.Quad(box, {0, 0, 0, 0.6f}, UiFill::Colour, 0, 6, 1);
        DrawText(overlay, Inset(box, px * 0.5f, px * 0.5f), px, {1, 1, 1, 1}, 0);
    }
    batch_.End();
}

}  // namespace tumble
