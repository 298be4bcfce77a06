// What tells the roles apart without colour: each has a shape of its own
// (the goal's rings, gates' open frames, spikes' points, the cube's white
// edges), and the devices' own colours are far from every palette colour
// and from each other, so a device never reads as a colour carrier.

#include "game/devices/ColorController.h"
#include "platform/data/content_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tumble {
namespace {

Json Template(const std::string& name) {
    return ContentLoader::ReadJson(std::string(TUMBLE_SOURCE_DIR) + "/data/templates/" + name + ".json");
}

// Every mesh renderer in a template, by object name: mesh and colour.
void Meshes(const Json& o, std::map<std::string, std::pair<std::string, Rgba>>& out) {
    for (const Json& c : o.value("components", Json::array()))
        if (c.at("type") == "MeshRenderer") {
            std::vector<float> col = c.value("color", std::vector<float>{1, 1, 1, 1});
            out[o.value("name", "")] = {c.value("mesh", "cube"), Rgba{col[0], col[1], col[2], 1}};
        }
    for (const Json& ch : o.value("children", Json::array())) Meshes(ch, out);
}

float Apart(Rgba a, Rgba b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

TEST(DeviceLooks, EachRoleHasAShapeOfItsOwn) {
    struct Case {
        const char* templ;
        const char* object;
        const char* mesh;
    };
    const Case cases[] = {
        {"goal-block", "Ring", "ring"},       {"goal-block", "Beacon", "ring"}, {"gate-black", "Gate", "frame"},
        {"gate-red", "Gate", "frame"},        {"spike", "Spike", "spikes"},     {"player", "Mark", "edges"},
        {"paint-pad-black", "Paint Pad Black", "cube"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        std::map<std::string, std::pair<std::string, Rgba>> meshes;
        Meshes(Template(c.templ), meshes);
        ASSERT_TRUE(meshes.count(c.object)) << c.object;
        EXPECT_EQ(meshes[c.object].first, c.mesh);
    }
}

TEST(DeviceLooks, DeviceColoursStayClearOfThePaletteAndOfEachOther) {
    const std::vector<std::pair<const char*, const char*>> devices = {
        {"teleporter", "Plate"},          {"one-way-teleporter", "Plate"},   {"floor-button-toggle", "Plate"},
        {"floor-button-activate", "Plate"}, {"floor-button-deactivate", "Plate"}, {"floor-button-hold", "Plate"},
        {"collapse-tile", "Collapse Tile"}, {"spinner", "Pad"},              {"launch-tube", "Barrel"},
    };
    std::vector<std::pair<std::string, Rgba>> seen;
    for (auto [templ, object] : devices) {
        SCOPED_TRACE(templ);
        std::map<std::string, std::pair<std::string, Rgba>> meshes;
        Meshes(Template(templ), meshes);
        ASSERT_TRUE(meshes.count(object)) << object;
        Rgba c = meshes[object].second;
        for (size_t i = 0; i < ColorController::colors.size(); ++i)
            EXPECT_GT(Apart(c, ColorController::colors[i]), 0.3f) << "near palette colour " << i;
        for (const auto& [other, oc] : seen) EXPECT_GT(Apart(c, oc), 0.25f) << "near " << other;
        seen.push_back({templ, c});
    }
}

}  // namespace
}  // namespace tumble
