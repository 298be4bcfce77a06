/*
 * Moves RGBA pictures between files and memory, and turns their rows upside down. Loading copies
 * stb's buffer into the vector and frees it at once. WritePng encodes the whole file in memory
 * with EncodePng before it touches the disk, so an image that cannot be encoded leaves the target
 * alone.
 */
#include "platform/render/image.h"

#include "platform/storage/file_util.h"

#include <cstring>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tumble {

bool LoadImageFile(const std::string& path, ImageRgba& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand each format to four channels, so the size below holds whatever
    // channels reports. On failure out is left unchanged.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path + ": cannot read the image (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

std::vector<uint8_t> EncodePng(const ImageRgba& image) {
    std::vector<uint8_t> out;
    // Too few pixels for the stated size would make the encoder read past the end.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return out;
    // Captures nothing, so that it converts to the plain function pointer stb takes; the vector
    // travels through context instead.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        auto* p = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    stbi_write_png_to_func(sink, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4);
    return out;
}

bool WritePng(const std::string& path, const ImageRgba& image, std::string& error) {
    std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) {
        error = path + ": nothing to write (empty image)";
        return false;
    }
    std::filesystem::path target(path);
    // A bare file name has no parent and needs no directory.
    if (target.has_parent_path()) MakeDirs(target.parent_path().string());
    return WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()), error);
}

void FlipRows(ImageRgba& image) {
    if (image.empty()) return;
    size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> row(stride);
    // The two rows meet in the middle: with height 5, rows 0 and 4 then 1 and 3 swap, and row 2
    // stays.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image.pixels.data() + static_cast<size_t>(top) * stride;
        uint8_t* b = image.pixels.data() + static_cast<size_t>(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

}  // namespace tumble
