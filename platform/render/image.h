#pragma once
// RGBA images in memory, 8 bits per channel, rows from the top down (the
// order of PNG files; GL read-backs are flipped into it). Loading goes
// through stb_image, writing through stb_image_write. Errors come back as
// one line naming the file.

#include <cstdint>
#include <string>
#include <vector>

namespace tumble {

struct ImageRgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

// Any format stb_image reads (PNG, JPEG, ...), converted to RGBA.
bool LoadImageFile(const std::string& path, ImageRgba& out, std::string& error);

// PNG bytes of the image; empty when the image is empty.
std::vector<uint8_t> EncodePng(const ImageRgba& image);

// Writes through a temporary file and a rename, so a reader never sees half a picture.
bool WritePng(const std::string& path, const ImageRgba& image, std::string& error);

// Reverses the row order in place (GL's bottom-up rows to top-down).
void FlipRows(ImageRgba& image);

}  // namespace tumble
