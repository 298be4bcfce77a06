#pragma once
// Rasterised glyphs in one single-channel texture, packed in shelves, keyed
// by code point and whole pixel size. The texture starts small and, when
// full, is made once twice as large on each side (up to maxSize), then
// cleared and refilled; `beforeReset` runs first so that text already
// queued for drawing can be drawn from the old contents.

#include "platform/render/font.h"
#include "platform/window/gl.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace tumble {

struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, left = 0, top = 0;
};

class GlyphAtlas {
public:
    // The interface's texts in a 1280 x 720 window fill less than a quarter
    // of the first 512: larger windows grow it.
    explicit GlyphAtlas(int size = 512, int maxSize = 2048) : size_(size), maxSize_(std::max(size, maxSize)) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const AtlasGlyph& Get(const Font& font, char32_t codePoint, int pixelSize);
    GLuint texture();
    std::function<void()> beforeReset;

private:
    void Reset();
    int size_, maxSize_;
    GLuint texture_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace tumble
