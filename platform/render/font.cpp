/*
 * Loads one TrueType font and answers metric, kerning and bitmap queries about it through
 * stb_truetype. Load builds a complete Data off to the side and installs it only on success;
 * before that, the queries return zero or an empty bitmap. Each query turns code points into glyph
 * indices through a cache and multiplies font units by a scale for the pixel size asked for. The
 * file's bytes must live as long as the Data, since stb reads its tables from them on each call.
 */
#include "platform/render/font.h"

#include "platform/storage/file_util.h"

#include <cmath>
#include <unordered_map>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tumble {

struct Font::Data {
    // The file is mapped where the system can: only the pages of the glyphs
    // and tables in use are ever read into memory (the desktop's DejaVu Sans
    // is most of a megabyte, the game's texts use a few hundred glyphs).
    const unsigned char* raw = nullptr;
    // Non-zero only when raw is a mapping; the destructor relies on this to tell it from a pointer
    // into bytes.
    size_t mappedSize = 0;
    std::string bytes;  // where the file could not be mapped
    // Keeps a pointer to the raw bytes, so these must neither move nor be freed while it is in
    // use.
    stbtt_fontinfo info{};
    // In unscaled font units; descent is negative for fonts that reach below the baseline.
    int ascent = 0, descent = 0, lineGap = 0;
    // Glyph index lookups are a linear cmap search in stb; labels redraw
    // every frame, so remember them.
    mutable std::unordered_map<char32_t, int> glyphs;

    // Index 0, the missing glyph, is cached like any other. The cache is written from const calls,
    // so threads sharing a font must take turns.
    int Glyph(char32_t cp) const {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyphs.emplace(cp, g);
        return g;
    }
    float Scale(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }

    bool Read(const std::string& path) {
#ifndef __EMSCRIPTEN__
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            // Mapping zero bytes fails, so an empty file goes straight to the fallback below.
            void* p = fstat(fd, &st) == 0 && st.st_size > 0
                          ? mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                          : MAP_FAILED;
            // The mapping stays valid after its descriptor is closed.
            close(fd);
            if (p != MAP_FAILED) {
                raw = static_cast<const unsigned char*>(p);
                mappedSize = static_cast<size_t>(st.st_size);
                return true;
            }
        }
#endif
        if (!ReadFile(path, bytes)) return false;
        raw = reinterpret_cast<const unsigned char*>(bytes.data());
        return true;
    }

    Data() = default;
    // A copy would unmap the same pages twice and leave info pointing into the other object's
    // bytes.
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() {
#ifndef __EMSCRIPTEN__
        if (mappedSize) munmap(const_cast<unsigned char*>(raw), mappedSize);
#endif
    }
};

// Defined here because unique_ptr needs the complete Data to destroy it. Moving a Font hands over
// the pointer only, so raw and info stay valid.
Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// On failure the font loaded earlier, if any, stays in use.
bool Font::Load(const std::string& path, std::string& error) {
    auto d = std::make_unique<Data>();
    if (!d->Read(path)) {
        error = path + ": cannot read the font file";
        return false;
    }
    const unsigned char* raw = d->raw;
    // Font 0 is the first of a collection or the only one in a plain file; a negative offset means
    // the data is no font.
    int offset = stbtt_GetFontOffsetForIndex(raw, 0);
    if (offset < 0 || !stbtt_InitFont(&d->info, raw, offset)) {
        error = path + ": not a TrueType font";
        return false;
    }
    stbtt_GetFontVMetrics(&d->info, &d->ascent, &d->descent, &d->lineGap);
    data_ = std::move(d);
    return true;
}

bool Font::loaded() const { return data_ != nullptr; }

float Font::Ascent(float px) const { return data_ ? static_cast<float>(data_->ascent) * data_->Scale(px) : 0.0f; }
float Font::Descent(float px) const { return data_ ? -static_cast<float>(data_->descent) * data_->Scale(px) : 0.0f; }
// With ascent 1500, descent -500, gap 100 and 2000 units per em, 16 px scales by 0.008: the line
// is 2100 * 0.008 = 16.8 px high.
float Font::LineHeight(float px) const {
    if (!data_) return 0.0f;
    return static_cast<float>(data_->ascent - data_->descent + data_->lineGap) * data_->Scale(px);
}

float Font::Advance(char32_t cp, float px) const {
    if (!data_) return 0.0f;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&data_->info, data_->Glyph(cp), &advance, &bearing);
    return static_cast<float>(advance) * data_->Scale(px);
}

float Font::Kerning(char32_t left, char32_t right, float px) const {
    if (!data_) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&data_->info, data_->Glyph(left), data_->Glyph(right))) *
           data_->Scale(px);
}

GlyphBitmap Font::Rasterise(char32_t cp, float px) const {
    GlyphBitmap out;
    if (!data_) return out;
    float scale = data_->Scale(px);
    int g = data_->Glyph(cp);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box has y pointing down from the baseline: y0 = -12 and y1 = 3 give height 15 and top
    // 12.
    stbtt_GetGlyphBitmapBox(&data_->info, g, scale, scale, &x0, &y0, &x1, &y1);
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    out.top = -y0;
    // Glyphs without an outline, such as the space, give an empty bitmap; the pen still moves by
    // Advance.
    if (out.width <= 0 || out.height <= 0) {
        out.width = out.height = 0;
        return out;
    }
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    stbtt_MakeGlyphBitmap(&data_->info, out.coverage.data(), out.width, out.height, out.width, scale, scale, g);
    return out;
}

std::string FindFontFile(const std::string& contentDir) {
    const std::string candidates[] = {
        contentDir.empty() ? std::string() : contentDir + "/fonts/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    // An empty contentDir leaves an empty first candidate, which is skipped rather than looked up
    // from the root directory.
    for (const std::string& c : candidates)
        if (!c.empty() && FileExists(c)) return c;
    return "";
}

}  // namespace tumble
