#pragma once
// Line breaking for labels. Lines break at '\n' and, when a line would be
// wider than the box, after the last space that fits; a word wider than the
// whole box is broken between letters. Widths are pixels at the given size.
// FitText shrinks the size (never below minSize) until the lines also fit
// the box's height, so a long text stays inside a small window's panel.

#include "platform/render/font.h"

#include <string>
#include <string_view>
#include <vector>

namespace tumble {

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

struct TextLine {
    size_t begin = 0;  // [begin, end) in the decoded text, without the break
    size_t end = 0;
    float width = 0;
};

float MeasureRun(const Font& font, const std::u32string& text, size_t begin, size_t end, float pixelSize);

// maxWidth <= 0: break at '\n' only.
std::vector<TextLine> WrapText(const Font& font, const std::u32string& text, float pixelSize, float maxWidth);

struct TextFit {
    float pixelSize = 0;
    std::vector<TextLine> lines;
};

TextFit FitText(const Font& font, const std::u32string& text, float pixelSize, float boxWidth, float boxHeight,
                float minSize = 6.0f);

}  // namespace tumble
