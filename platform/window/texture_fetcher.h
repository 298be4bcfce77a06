#pragma once
// Where a texture file that is not on disk yet can come from: the browser
// build leaves the level previews on the server and fetches each one the
// first time something is drawn with it. Paths are the ones the texture
// lookup tries (see TextureCandidates).

#include <string>

namespace tumble {

class TextureFetcher {
public:
    enum class State { Unknown, OnTheWay, Arrived, Failed };

    virtual ~TextureFetcher() = default;
    // Starts fetching `path` on the first call for a file this fetcher can
    // bring; Unknown for any other path. Arrived means the file is now there.
    virtual State Want(const std::string& path) = 0;
    // Goes up each time a fetch arrives or fails, so waiting callers know
    // when to look again.
    virtual long settled() const = 0;
};

}  // namespace tumble
