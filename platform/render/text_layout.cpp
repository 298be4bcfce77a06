/*
 * Turns UTF-8 text into code points, breaks them into lines no wider than a box, and shrinks the
 * size until the lines fit its height. FitText calls WrapText again for each size tried, and
 * WrapText measures with MeasureRun. Lines are index ranges into the decoded text, so they must be
 * used with that same string.
 */
#include "platform/render/text_layout.h"

#include <cmath>

namespace tumble {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // Counts continuation bytes from the lead byte; 4 marks a byte that cannot start a
        // sequence.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        if (extra == 0) {
            out.push_back(c);
            ++i;
            continue;
        }
        bool ok = extra < 4 && i + extra < s.size();
        // The mask keeps the lead byte's payload: for C3 A9, C3 & 1F = 3, then 3 << 6 | 29 gives
        // E9.
        char32_t cp = c & (0x3F >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips only the bad lead byte, so decoding picks up again at the next one.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

float MeasureRun(const Font& font, const std::u32string& text, size_t begin, size_t end, float px) {
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        w += font.Advance(text[i], px);
        // Only pairs inside the run are kerned, not the pair across a line break.
        if (i + 1 < end) w += font.Kerning(text[i], text[i + 1], px);
    }
    return w;
}

std::vector<TextLine> WrapText(const Font& font, const std::u32string& text, float px, float maxWidth) {
    std::vector<TextLine> lines;
    size_t lineStart = 0;
    auto emit = [&](size_t begin, size_t end) {
        // Spaces at the end of a wrapped line take no room.
        size_t e = end;
        while (e > begin && text[e - 1] == U' ') --e;
        lines.push_back({begin, e, MeasureRun(font, text, begin, e, px)});
    };
    // Using <= gives empty text one empty line, and a trailing newline a last empty line.
    while (lineStart <= text.size()) {
        size_t hardEnd = text.find(U'\n', lineStart);
        if (hardEnd == std::u32string::npos) hardEnd = text.size();
        size_t start = lineStart;
        // Break the paragraph [start, hardEnd) into lines that fit.
        while (true) {
            if (maxWidth <= 0 || MeasureRun(font, text, start, hardEnd, px) <= maxWidth) {
                emit(start, hardEnd);
                break;
            }
            float w = 0;
            size_t lastSpace = std::u32string::npos;
            size_t i = start;
            for (; i < hardEnd; ++i) {
                float adv = font.Advance(text[i], px) + (i > start ? font.Kerning(text[i - 1], text[i], px) : 0.0f);
                if (text[i] == U' ') lastSpace = i;
                // A space may hang over the edge, since emit trims it; only a visible character
                // forces the break.
                if (w + adv > maxWidth && text[i] != U' ') break;
                w += adv;
            }
            size_t breakAt;
            size_t next;
            // A space at start itself does not count, as breaking there would give an empty line.
            if (lastSpace != std::u32string::npos && lastSpace > start) {
                breakAt = lastSpace;
                next = lastSpace + 1;
            } else {
                // One word wider than the box: break between letters, at least one per line.
                breakAt = std::max(i, start + 1);
                next = breakAt;
            }
            emit(start, breakAt);
            while (next < hardEnd && text[next] == U' ') ++next;
            start = next;
            if (start >= hardEnd) break;
        }
        // Steps over the newline, or past the end of the text, which stops the loop.
        lineStart = hardEnd + 1;
    }
    return lines;
}

TextFit FitText(const Font& font, const std::u32string& text, float px, float boxWidth, float boxHeight, float minSize) {
    TextFit fit;
    fit.pixelSize = std::max(1.0f, std::round(px));
    for (;;) {
        fit.lines = WrapText(font, text, fit.pixelSize, boxWidth);
        float height = static_cast<float>(fit.lines.size()) * font.LineHeight(fit.pixelSize);
        // At minSize the lines are returned even if they are too tall.
        if (height <= boxHeight || fit.pixelSize <= minSize) break;
        // Shrink in steps of about 8%, at least one pixel, to whole pixel sizes.
        fit.pixelSize = std::max(minSize, fit.pixelSize - std::max(1.0f, std::round(fit.pixelSize * 0.08f)));
    }
    return fit;
}

}  // namespace tumble
