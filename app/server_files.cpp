/*
 * Downloads listed files in the background and tracks a state for each path. Load fills the table,
 * Want starts a download on the first request, and FetchAhead calls Want for files not yet asked
 * for. The browser later calls Arrived or Failed, which record the outcome and raise settled_.
 */
#include "app/server_files.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tumble {

// Travels through the download call as its void pointer. Want allocates it and whichever callback
// runs deletes it; owner is a bare pointer, so the ServerFiles must outlive its downloads.
struct ServerFiles::Request {
    ServerFiles* owner;
    std::string path;
};

bool ServerFiles::Load(const std::string& contentDir, const std::string& listFile, std::string& error) {
    contentDir_ = contentDir;
    states_.clear();
    std::ifstream in(listFile);
    if (!in) {
        error = listFile + ": cannot read the list of files on the server";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only plain paths inside the content folder.
        if (line.empty() || line.front() == '/' || line.find("..") != std::string::npos) continue;
        states_[contentDir_ + "/" + line] = State::Unknown;
    }
    order_.clear();
    for (const auto& [path, _] : states_) order_.push_back(path);
    // Shorter first, then by name: numbered names in number order.
    std::sort(order_.begin(), order_.end(),
              [](const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    return true;
}

bool ServerFiles::FetchAhead(size_t count) {
    // Scans from the start on each call and starts at most one download, so a call per frame
    // spreads them out.
    for (size_t i = 0; i < std::min(count, order_.size()); ++i)
        if (states_[order_[i]] == State::Unknown) {
            Want(order_[i]);
            return true;
        }
    return false;
}

TextureFetcher::State ServerFiles::Want(const std::string& path) {
    auto it = states_.find(path);
    if (it == states_.end()) return State::Unknown;
    if (it->second == State::Unknown) {
        // Set before the download starts, so asking again meanwhile does not start a second one. A
        // path marked Failed is not retried either, since only Unknown gets here.
        it->second = State::OnTheWay;
        // With "/data" as the content folder, "/data/textures/7.png" loses 6 characters and
        // becomes "textures/7.png".
        std::string url = path.substr(contentDir_.size() + 1);
        emscripten_async_wget_data(url.c_str(), new Request{this, path}, &ServerFiles::Arrived, &ServerFiles::Failed);
    }
    return it->second;
}

void ServerFiles::Arrived(void* request, void* bytes, int size) {
    Request* r = static_cast<Request*>(request);
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(r->path).parent_path(), ec);
    std::string part = r->path + ".part";
    bool ok = false;
    {
        // The inner block closes the stream before the rename, so the final name never shows a
        // half-written file.
        std::ofstream out(part, std::ios::binary);
        ok = out && out.write(static_cast<const char*>(bytes), size) && out.flush();
    }
    if (ok) fs::rename(part, r->path, ec);
    if (!ok || ec) {
        fs::remove(part, ec);
        std::fprintf(stderr, "tumble: could not keep %s\n", r->path.c_str());
    }
    r->owner->states_[r->path] = ok && !ec ? State::Arrived : State::Failed;
    ++r->owner->settled_;
    delete r;
}

void ServerFiles::Failed(void* request) {
    Request* r = static_cast<Request*>(request);
    std::fprintf(stderr, "tumble: could not fetch %s from the server\n", r->path.substr(r->owner->contentDir_.size() + 1).c_str());
    r->owner->states_[r->path] = State::Failed;
    ++r->owner->settled_;
    delete r;
}

}  // namespace tumble
