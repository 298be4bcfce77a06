#pragma once
// Blocks laid out as the paint rules read them: the four side colliders
// ("Moveable Collider") are children of the block's root, so a side
// collider's parent is the root, whose first child is the block body
// ("Moveable Box" or "Prism Center") with the MoveableScript and the colour
// carrier. The shipped block templates hold their side colliders in a
// holder under the body; these copies lift them to the root, and are the
// shipped templates unchanged when they already have that layout.

#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <string>

namespace tumble::testing {

// Builds "ruled-<name>" from data/templates/<name>.json.
inline void AddRuledBlockTemplate(Engine& engine, const std::string& name) {
    std::string file = engine.contentDir + "/templates/" + name + ".json";
    Json doc = ContentLoader::ReadJson(file);
    Json& body = doc["children"][0];
    Json sides = Json::array();
    if (body.contains("children")) {
        Json kept = Json::array();
        for (Json& child : body["children"]) {
            if (child.value("name", "") == "Colliders" && child.contains("children"))
                for (Json& side : child["children"]) sides.push_back(side);
            else
                kept.push_back(child);
        }
        body["children"] = kept;
    }
    Json children = Json::array({body});
    for (Json& side : sides) children.push_back(side);
    for (size_t i = 1; i < doc["children"].size(); ++i) children.push_back(doc["children"][i]);
    doc["children"] = children;
    ContentLoader::BuildTemplate(engine, doc, "ruled-" + name, file);
}

}  // namespace tumble::testing
