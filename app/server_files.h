#pragma once
// Files the browser build leaves on the server beside the page (the level
// previews), fetched into the content folder the first time the game asks
// for one. The list of them is packed with the game, one path a line,
// relative to the content folder and to the page alike ("textures/7.png").
// A fetch runs in the background; its file appears whole, or not at all.

#include "platform/window/texture_fetcher.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tumble {

class ServerFiles : public TextureFetcher {
public:
    // False with one line when the list cannot be read; no file is then fetched.
    bool Load(const std::string& contentDir, const std::string& listFile, std::string& error);

    State Want(const std::string& path) override;
    long settled() const override { return settled_; }
    // The files named in the list.
    size_t size() const { return states_.size(); }
    // Starts fetching the next listed file not asked for yet, among the
    // first `count` in the order of their names' numbers (level previews by
    // build index); false once those have all been asked for.
    bool FetchAhead(size_t count);

private:
    struct Request;
    static void Arrived(void* request, void* bytes, int size);
    static void Failed(void* request);

    std::string contentDir_;
    std::unordered_map<std::string, State> states_;  // by path in the content folder
    std::vector<std::string> order_;                 // the same paths, "textures/2.png" before "textures/10.png"
    long settled_ = 0;
};

}  // namespace tumble
