#pragma once
// A TrueType font read through stb_truetype. Sizes are pixels per em, so a
// label of fontSize 32 drawn at scale 0.5 asks for 16. Glyphs are rasterised
// at the exact size asked for (the window layer caches them), which keeps
// text sharp at any window size. Code points the font lacks draw as its
// missing-glyph box.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tumble {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen position to the bitmap's left edge, pixels
    int top = 0;   // from the baseline up to the bitmap's top row, pixels
    std::vector<uint8_t> coverage;  // width * height, rows from the top
};

class Font {
public:
    Font();
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    bool Load(const std::string& path, std::string& error);
    bool loaded() const;

    float Ascent(float pixelSize) const;   // above the baseline, positive
    float Descent(float pixelSize) const;  // below the baseline, positive
    float LineHeight(float pixelSize) const;
    float Advance(char32_t codePoint, float pixelSize) const;
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    GlyphBitmap Rasterise(char32_t codePoint, float pixelSize) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// The game's font: DejaVu Sans from <contentDir>/fonts, else Debian's
// fonts-dejavu-core. "" when neither exists.
std::string FindFontFile(const std::string& contentDir);

}  // namespace tumble
