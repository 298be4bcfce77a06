/*
 * Hands out texture rectangles for characters at a given pixel size, rasterising and uploading on
 * the first request and answering from a map after that. Glyphs fill a row left to right, and the
 * next row starts below the tallest of the last. When the rows run out everything is packed anew,
 * so a fetch can invalidate references returned earlier and change the texture name.
 */
#include "platform/window/glyph_atlas.h"

#include <algorithm>
#include <vector>

namespace tumble {

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

GLuint GlyphAtlas::texture() {
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        std::vector<unsigned char> zero(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
        // Glyphs are drawn at the size they were made for, pixel on pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return texture_;
}

void GlyphAtlas::Reset() {
    // Has to run while the old rectangles and texture still exist, because Get deletes or
    // overwrites the texture straight afterwards.
    if (beforeReset) beforeReset();
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, char32_t cp, int px) {
    // The size takes the low 16 bits and the code point the bits above: 65 at 20 pixels gives 65 *
    // 65536 + 20 = 4259860.
    uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px & 0xFFFF);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    GlyphBitmap bmp = font.Rasterise(cp, static_cast<float>(px));
    AtlasGlyph g;
    g.width = bmp.width;
    g.height = bmp.height;
    g.left = bmp.left;
    g.top = bmp.top;
    if (bmp.width > 0 && bmp.height > 0 && bmp.width + 2 <= size_ && bmp.height + 2 <= size_) {
        // One pixel of empty border keeps neighbours from bleeding in.
        int w = bmp.width + 1, h = bmp.height + 1;
        if (shelfX_ + w > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h > size_) {
            Reset();
            if (size_ < maxSize_) {
                glDeleteTextures(1, &texture_);
                texture_ = 0;
                size_ = std::min(size_ * 2, maxSize_);
            }
            // The second try starts on empty shelves, and the size check above has shown that the
            // glyph fits there.
            return Get(font, cp, px);
        }
        GLuint tex = texture();
        glBindTexture(GL_TEXTURE_2D, tex);
        // Coverage rows are packed bytes; GL's default alignment of 4 would misread widths that
        // are not multiples of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, bmp.width, bmp.height, GL_RED, GL_UNSIGNED_BYTE,
                        bmp.coverage.data());
        float s = static_cast<float>(size_);
        g.u0 = static_cast<float>(shelfX_) / s;
        g.v0 = static_cast<float>(shelfY_) / s;
        g.u1 = static_cast<float>(shelfX_ + bmp.width) / s;
        g.v1 = static_cast<float>(shelfY_ + bmp.height) / s;
        shelfX_ += w;
        shelfHeight_ = std::max(shelfHeight_, h);
    } else {
        // Blank or oversized glyphs are stored too, with no area, so they are not rasterised on
        // each request.
        g.width = g.height = 0;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace tumble
