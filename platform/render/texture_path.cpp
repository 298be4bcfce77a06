/*
 * Turns a texture name into a ranked list of file paths and picks the first that is a regular
 * file. The list is built without touching the disk, so the order of the pushes is the order of
 * preference.
 */
#include "platform/render/texture_path.h"

#include <cctype>
#include <filesystem>

namespace tumble {

std::vector<std::string> TextureCandidates(const std::string& contentDir, const std::string& dataDir,
                                           const std::string& name) {
    std::vector<std::string> candidates;
    // A scene file must not reach outside the content and data folders.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return candidates;
    if (!dataDir.empty()) candidates.push_back(dataDir + "/Resources/" + name + ".png");
    if (!contentDir.empty()) {
        candidates.push_back(contentDir + "/" + name + ".png");
        candidates.push_back(contentDir + "/textures/" + name + ".png");
        // Only the part before the first '/' is lowered: "Textures/UI/Star" gives
        // "textures/UI/Star", while "Star" is lowered whole. A name this leaves unchanged adds no
        // second copy of the plain path.
        std::string lowered = name;
        for (char& c : lowered) {
            if (c == '/') break;
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (lowered != name) candidates.push_back(contentDir + "/" + lowered + ".png");
    }
    return candidates;
}

std::string ResolveTexturePath(const std::string& contentDir, const std::string& dataDir, const std::string& name) {
    namespace fs = std::filesystem;
    if (name.empty()) return "";
    // With an error code passed in, an unreadable path counts as no file instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(name, ec)) return name;
    for (const std::string& c : TextureCandidates(contentDir, dataDir, name))
        if (fs::is_regular_file(c, ec)) return c;
    return "";
}

}  // namespace tumble
