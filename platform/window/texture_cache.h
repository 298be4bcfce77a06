#pragma once
// GL textures by packaged name (see ResolveTexturePath), falling back to
// the built-in sprites. A name that names nothing is remembered as missing
// until the next scene, when missing names are looked for again and files
// that changed on disk (a freshly captured preview) are reloaded.

#include "platform/window/gl.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace tumble {

struct GlTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void SetFolders(std::string contentDir, std::string dataDir);
    // Null when there is no such texture.
    const GlTexture* Get(const std::string& name);
    // A 1 x 1 white texture, for untextured drawing.
    GLuint white();
    void NewScene();

private:
    struct Entry {
        GlTexture texture;
        std::string path;  // empty for a built-in sprite or a miss
        std::filesystem::file_time_type stamp{};
        bool missing = false;
    };
    bool Load(const std::string& name, Entry& e);

    std::string contentDir_, dataDir_;
    std::unordered_map<std::string, Entry> entries_;
    GLuint white_ = 0;
};

// Uploads RGBA pixels (rows from the top) with linear filtering and mipmaps.
GlTexture UploadTexture(int width, int height, const unsigned char* rgba);

}  // namespace tumble
