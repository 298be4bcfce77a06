/*
 * Turns a name into a GL texture and keeps the result per name. Get makes an entry on first use
 * and, when the frame has time, has Load read the file or fall back to a sprite and pass the
 * pixels to UploadTexture, which builds the mip chain. A name without pixels is marked loading or
 * missing, depending on what the fetcher says. Creating and deleting textures needs a current GL
 * context, and that includes the destructor.
 */
#include "platform/window/texture_cache.h"

#include "platform/render/image.h"
#include "platform/render/sprites.h"
#include "platform/render/texture_path.h"

#include <algorithm>
#include <vector>

namespace tumble {

namespace {

// The next smaller mip level of an RGBA image: each texel the mean of the
// 2 x 2 block above it (the last row or column repeated where a side is odd).
std::vector<unsigned char> HalveImage(const unsigned char* src, int w, int h, int nw, int nh) {
    std::vector<unsigned char> out(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    for (int y = 0; y < nh; ++y) {
        const unsigned char* r0 = src + static_cast<size_t>(std::min(2 * y, h - 1)) * static_cast<size_t>(w) * 4;
        const unsigned char* r1 = src + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * static_cast<size_t>(w) * 4;
        unsigned char* o = out.data() + static_cast<size_t>(y) * static_cast<size_t>(nw) * 4;
        for (int x = 0; x < nw; ++x) {
            size_t a = static_cast<size_t>(std::min(2 * x, w - 1)) * 4, b = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * 4;
            // Adding 2 before dividing by 4 rounds to nearest: 10, 10, 11, 11 gives 44 / 4 = 11.
            // The largest sum, 1022, still gives 255.
            for (size_t c = 0; c < 4; ++c)
                o[static_cast<size_t>(x) * 4 + c] = static_cast<unsigned char>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
    return out;
}

}  // namespace

GlTexture UploadTexture(int width, int height, const unsigned char* rgba) {
    GlTexture t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The smaller levels are made here once, on the CPU: a software GL
    // driver's glGenerateMipmap costs far more, on the first frame.
    std::vector<unsigned char> level;
    const unsigned char* above = rgba;
    int w = width, h = height, levels = 0;
    // Halves until both sides are 1: a 5 x 3 image gives 2 x 1, then 1 x 1, so `levels` ends at 2.
    while (w > 1 || h > 1) {
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        // `above` may point into `level`. HalveImage fills a new vector before the assignment lets
        // go of the old one, and `above` must then be aimed at the new data.
        level = HalveImage(above, w, h, nw, nh);
        glTexImage2D(GL_TEXTURE_2D, ++levels, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        above = level.data();
        w = nw;
        h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

TextureCache::~TextureCache() {
    for (auto& [_, e] : entries_)
        if (e.texture.id) glDeleteTextures(1, &e.texture.id);
    if (white_) glDeleteTextures(1, &white_);
}

void TextureCache::SetFolders(std::string contentDir, std::string dataDir) {
    contentDir_ = std::move(contentDir);
    dataDir_ = std::move(dataDir);
}

GLuint TextureCache::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        white_ = UploadTexture(1, 1, px).id;
    }
    return white_;
}

bool TextureCache::Load(const std::string& name, Entry& e) {
    if (e.texture.id) glDeleteTextures(1, &e.texture.id);
    e = Entry{};
    ImageRgba img;
    std::string path = ResolveTexturePath(contentDir_, dataDir_, name);
    std::string error;
    if (!path.empty() && LoadImageFile(path, img, error)) {
        std::error_code ec;
        e.path = path;
        e.stamp = std::filesystem::last_write_time(path, ec);
    } else {
        img = BuiltinSprite(name);
    }
    if (img.empty()) {
        // Reached only when there is neither a readable file nor a sprite, so a name with a
        // built-in sprite starts no fetch.
        e.loading = StillComing(name, e);
        e.missing = true;
        return false;
    }
    e.texture = UploadTexture(img.width, img.height, img.pixels.data());
    return true;
}

bool TextureCache::StillComing(const std::string& name, Entry& e) {
    if (!fetcher_) return false;
    // Read before asking Want, so a fetch that settles during the loop still changes the count and
    // makes Get look again.
    e.seen = fetcher_->settled();
    for (const std::string& path : TextureCandidates(contentDir_, dataDir_, name)) {
        TextureFetcher::State s = fetcher_->Want(path);
        if (s == TextureFetcher::State::OnTheWay) return true;
        if (s != TextureFetcher::State::Unknown) return false;
    }
    return false;
}

void TextureCache::BeginFrame() {
    frameStart_ = std::chrono::steady_clock::now();
    loadsThisFrame_ = 0;
}

bool TextureCache::HasTime() const {
    // A phone's frame is 16 ms; the drawing needs the rest of it.
    constexpr auto kShare = std::chrono::milliseconds(6);
    // The first load of a frame always passes, so waiting names make progress even when the frame
    // is already late. The time is checked before a load, so one begun at 5 ms may run past 6.
    return !fetcher_ || loadsThisFrame_ == 0 || std::chrono::steady_clock::now() - frameStart_ < kShare;
}

const GlTexture* TextureCache::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        Entry fresh;
        fresh.deferred = true;
        it = entries_.emplace(name, fresh).first;
    }
    Entry& e = it->second;
    bool due = e.deferred || (e.loading && fetcher_ && fetcher_->settled() != e.seen);
    if (due) {
        if (HasTime()) {
            ++loadsThisFrame_;
            Load(name, e);
        } else {
            // All three flags are set so that Get gives null, Loading reports true, NewScene keeps
            // the entry, and the next Get tries again without waiting for the fetcher.
            e.deferred = e.loading = e.missing = true;
        }
    }
    // The pointer stays valid while other names are added, since unordered_map does not move its
    // elements, but not once NewScene erases the entry.
    return e.missing ? nullptr : &e.texture;
}

bool TextureCache::Loading(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.loading;
}

std::vector<std::pair<std::string, TextureCache::Status>> TextureCache::Statuses() const {
    std::vector<std::pair<std::string, Status>> out;
    // Loading is tested first because a loading entry is also marked missing.
    for (const auto& [name, e] : entries_)
        out.emplace_back(name, e.loading ? Status::Loading : e.missing ? Status::Missing : Status::Ready);
    return out;
}

// Call it between frames: quads queued in a UiBatch hold bare texture ids, which this may delete.
void TextureCache::NewScene() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        bool stale = e.missing && !e.loading;
        if (!e.path.empty()) {
            std::error_code ec;
            auto stamp = std::filesystem::last_write_time(e.path, ec);
            stale = ec || stamp != e.stamp;
        }
        if (stale) {
            if (e.texture.id) glDeleteTextures(1, &e.texture.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tumble
