#pragma once
// GL textures by packaged name (see ResolveTexturePath), falling back to
// the built-in sprites. A name that names nothing is remembered as missing
// until the next scene, when missing names are looked for again and files
// that changed on disk (a freshly captured preview) are reloaded. With a
// fetcher, a name whose file can still come is loading until it arrives
// (or fails, and is missing); Get gives null for it meanwhile. With a
// fetcher, files are also read and uploaded a few at a time: once one has
// been this frame and the frame's share of time is spent, the rest wait
// (loading) for the next frames, so a page of pictures never stalls one.

#include "platform/window/gl.h"
#include "platform/window/texture_fetcher.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // Not owned; may be null (every file is on disk or missing).
    void SetFetcher(TextureFetcher* fetcher) { fetcher_ = fetcher; }
    // Null when there is no such texture, or it is still loading.
    const GlTexture* Get(const std::string& name);
    // True while the name's file is on its way (after a Get).
    bool Loading(const std::string& name) const;
    enum class Status { Ready, Loading, Missing };
    // Every name asked for since the last scene change, and how it stands.
    std::vector<std::pair<std::string, Status>> Statuses() const;
    // Starts a frame's share of reading and uploading.
    void BeginFrame();
    // A 1 x 1 white texture, for untextured drawing.
    GLuint white();
    void NewScene();

private:
    struct Entry {
        GlTexture texture;
        std::string path;  // empty for a built-in sprite or a miss
        std::filesystem::file_time_type stamp{};
        bool missing = false;
        bool loading = false;  // a fetch is on its way
        long seen = 0;         // the fetcher's settled() when last looked at
        bool deferred = false; // to be read when a frame has time for it
    };
    bool Load(const std::string& name, Entry& e);
    // While loading: whether a fetch is still on its way for the name.
    bool StillComing(const std::string& name, Entry& e);
    // Whether this frame may still read and upload a file.
    bool HasTime() const;

    std::string contentDir_, dataDir_;
    TextureFetcher* fetcher_ = nullptr;
    std::unordered_map<std::string, Entry> entries_;
    GLuint white_ = 0;
    std::chrono::steady_clock::time_point frameStart_{};
    int loadsThisFrame_ = 0;
};

// Uploads RGBA pixels (rows from the top) with linear filtering and mipmaps.
GlTexture UploadTexture(int width, int height, const unsigned char* rgba);

}  // namespace tumble
