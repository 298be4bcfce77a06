// Checks a PNG for the desktop smoke test; prints one line per check and
// exits 1 if any fails (2 for bad arguments or an unreadable file).
//
//   pngcheck FILE [--size WxH] [--not-blank]
//                 [--expect NAME R,G,B TOLERANCE X0,Y0,X1,Y1 MIN_PIXELS]...
//                 [--at X,Y]...
// --expect counts the pixels inside the region (fractions of the width and
// height, from the top-left corner) whose channels are each within
// TOLERANCE (0..255) of R,G,B, and wants at least MIN_PIXELS of them.
// --not-blank wants more than a few distinct colours and some contrast.
// --at prints the colour at a pixel (for choosing expectations).
#include "platform/render/image.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "pngcheck: %s\nusage: pngcheck FILE [--size WxH] [--not-blank] "
                         "[--expect NAME R,G,B TOL X0,Y0,X1,Y1 MIN]... [--at X,Y]...\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tumble;
    if (argc < 2) return Usage("no file");
    ImageRgba img;
    std::string error;
    if (!LoadImageFile(argv[1], img, error)) {
        std::fprintf(stderr, "pngcheck: %s\n", error.c_str());
        return 2;
    }
    auto px = [&](int x, int y) { return &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4]; };
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) return Usage("--size takes WxH");
            bool pass = img.width == w && img.height == h;
            std::printf("%s size %dx%d (want %dx%d)\n", pass ? "ok  " : "FAIL", img.width, img.height, w, h);
            ok = ok && pass;
        } else if (a == "--not-blank") {
            std::set<uint32_t> colours;
            double sum = 0, sum2 = 0;
            size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
            for (size_t k = 0; k < n; ++k) {
                const uint8_t* p = &img.pixels[k * 4];
                if (colours.size() < 100000) colours.insert(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
                double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                sum += l;
                sum2 += l * l;
            }
            double mean = n ? sum / static_cast<double>(n) : 0;
            double sd = n ? std::sqrt(std::max(0.0, sum2 / static_cast<double>(n) - mean * mean)) : 0;
            bool pass = colours.size() > 64 && sd > 8.0;
            std::printf("%s not blank: %zu colours, luminance spread %.1f\n", pass ? "ok  " : "FAIL", colours.size(), sd);
            ok = ok && pass;
        } else if (a == "--expect" && i + 5 < argc) {
            std::string name = argv[i + 1];
            int r = 0, g = 0, b = 0, tol = 0;
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            long want = 0;
            if (std::sscanf(argv[i + 2], "%d,%d,%d", &r, &g, &b) != 3 || std::sscanf(argv[i + 3], "%d", &tol) != 1 ||
                std::sscanf(argv[i + 4], "%f,%f,%f,%f", &x0, &y0, &x1, &y1) != 4 || std::sscanf(argv[i + 5], "%ld", &want) != 1)
                return Usage("--expect takes NAME R,G,B TOL X0,Y0,X1,Y1 MIN");
            i += 5;
            int ax = static_cast<int>(x0 * static_cast<float>(img.width)), bx = static_cast<int>(x1 * static_cast<float>(img.width));
            int ay = static_cast<int>(y0 * static_cast<float>(img.height)), by = static_cast<int>(y1 * static_cast<float>(img.height));
            long count = 0;
            for (int y = std::max(ay, 0); y < std::min(by, img.height); ++y)
                for (int x = std::max(ax, 0); x < std::min(bx, img.width); ++x) {
                    const uint8_t* p = px(x, y);
                    if (std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol) ++count;
                }
            bool pass = count >= want;
            std::printf("%s %s: %ld pixels near (%d,%d,%d) in [%g,%g]-[%g,%g] (want %ld)\n", pass ? "ok  " : "FAIL",
                        name.c_str(), count, r, g, b, x0, y0, x1, y1, want);
            ok = ok && pass;
        } else if (a == "--at" && i + 1 < argc) {
            int x = 0, y = 0;
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= img.width || y >= img.height)
                return Usage("--at takes X,Y inside the picture");
            const uint8_t* p = px(x, y);
            std::printf("at %d,%d: %d,%d,%d,%d\n", x, y, p[0], p[1], p[2], p[3]);
        } else {
            return Usage(("unknown or incomplete argument " + a).c_str());
        }
    }
    return ok ? 0 : 1;
}
