#pragma once
// A shipped level by its scene file: where it stands in the build list and
// the solution stored in it.

#include "platform/data/content_loader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tumble::testing {

inline int BuildIndexOf(const std::string& file) {
    std::vector<std::string> scenes = ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data");
    return static_cast<int>(std::find(scenes.begin(), scenes.end(), file) - scenes.begin());
}

inline std::string StoredSolution(const std::string& file) {
    Json doc = ContentLoader::ReadJson(std::string(TUMBLE_SOURCE_DIR) + "/data/scenes/" + file);
    return doc.at("solution").get<std::string>();
}

}  // namespace tumble::testing
