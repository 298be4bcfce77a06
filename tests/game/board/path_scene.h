#pragma once
// Small level scenes for the path, button and collapsing-tile tests: the
// "level-root" instance with a main tile map (rows as in level files: the
// last row is z = 0, each character one x from 0), and paths, buttons and
// other objects inside the level root, where the rewind and save messages
// reach them.

#include "game/board/CollapseScript.h"
#include "game/board/PathMapTo3D.h"
#include "game/registration.h"
#include "support/level_fixture.h"

#include <string>
#include <vector>

namespace tumble::testing {

class PathScene {
public:
    Json controller = {{"spawnPos", {0, 1, 0}}};
    std::vector<std::string> floor;
    Json children = Json::array();

    explicit PathScene(std::vector<std::string> rows) : floor(std::move(rows)) {}

    // A switchable path named `name` whose own map paints `rows` from map cell `origin`.
    PathScene& Path(const std::string& name, std::vector<std::string> rows, bool startEnabled, Vec2 origin = {0, 0}) {
        return Add({{"template", "switchable-path"},
                    {"name", name},
                    {"overrides",
                     {{"TileMap", {{"rows", rows}, {"origin", {origin.x, origin.y}}}},
                      {"PathMapTo3D", {{"startEnabled", startEnabled}}}}}});
    }
    // A button template standing on the floor of key (x, 0, z), bound to the path `path`.
    PathScene& Button(const std::string& tpl, int x, int z, const std::string& path, Json fields = Json::object()) {
        fields["pathBlueprint"] = "Level/" + path;
        return Add({{"template", tpl}, {"position", {x, 0.5, z}}, {"overrides", {{"ButtonScript", fields}}}});
    }
    PathScene& Add(Json object) {
        children.push_back(std::move(object));
        return *this;
    }
    std::string Dump() const {
        Json kids = Json::array({{{"template", "level-creator"}, {"overrides", {{"TileMap", {{"rows", floor}}}}}}});
        for (const Json& c : children) kids.push_back(c);
        Json root = {{"template", "level-root"},
                     {"overrides", {{"GameController:GameController", controller}}},
                     {"children", kids}};
        return Json{{"objects", Json::array({root})}}.dump();
    }
};

class PathFixture : public LevelFixture {
protected:
    void Load(const PathScene& s) {
        LoadSceneJson(s.Dump());
        Frame();  // first frames: paths build their tiles and take their start state
    }
    PathMapTo3D& PathNamed(const std::string& name) {
        GameObject* o = Find("Level/" + name);
        if (!o || !o->GetComponent<PathMapTo3D>()) throw std::runtime_error("no path " + name);
        return *o->GetComponent<PathMapTo3D>();
    }
    // Absent keys read as "absent", others as their value.
    std::string KeyAt(int x, int y, int z) {
        auto& m = Controller().allowedLocations;
        auto it = m.find(Vec3(x, y, z));
        return it == m.end() ? "absent" : it->second ? "true" : "false";
    }
};

}  // namespace tumble::testing
