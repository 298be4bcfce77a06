#pragma once
// Small level scenes for the block and device tests: the "level-root"
// instance (player spawned at (0, 1, 0) unless overridden), floor tiles by
// key, and any other objects (blocks, devices) at the top of the scene.

#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "game/registration.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "support/level_fixture.h"

#include <string>

namespace tumble::testing {

class BlockScene {
public:
    Json controller = {{"spawnPos", {0, 1, 0}}};
    Json objects = Json::array();

    // Floor keys x0..x1 by z0..z1 at height y.
    BlockScene& Floor(int x0, int x1, int z0, int z1, int y = 0) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) Tile(x, y, z);
        return *this;
    }
    BlockScene& Tile(int x, int y, int z) { return Add({{"template", "floor-tile"}, {"position", {x, y, z}}}); }
    // A copy of `tpl` standing at `pos` (a block's root; a device's object).
    BlockScene& Put(const std::string& tpl, Vec3 pos, Json overrides = Json::object()) {
        Json o = {{"template", tpl}, {"position", {pos.x, pos.y, pos.z}}};
        if (!overrides.empty()) o["overrides"] = overrides;
        return Add(o);
    }
    BlockScene& Add(Json object) {
        objects.push_back(std::move(object));
        return *this;
    }
    std::string Dump() const {
        Json all = Json::array({{{"template", "level-root"}, {"overrides", {{"GameController:GameController", controller}}}}});
        for (const Json& o : objects) all.push_back(o);
        return Json{{"objects", all}}.dump();
    }
};

// Accessors over the level controller's block list.
class BlockFixture : public LevelFixture {
protected:
    void Load(const BlockScene& s) {
        LoadSceneJson(s.Dump());
        Frame();  // first frames: the controller collects the blocks
    }
    MoveableScript& Block(size_t i) { return *Controller().moveables.at(i); }
    static Transform& Root(MoveableScript& m) { return *m.transform().parent(); }
    static Vec3 RootPos(MoveableScript& m) { return Root(m).position(); }
    static Vec3Int Cell(MoveableScript& m) { return GameController::RoundedVectorInt(RootPos(m)); }
    static float Alpha(MoveableScript& m) {
        return m.gameObject().GetComponent<MeshRenderer>()->material.color.a;
    }
    static Vec3 BodyEuler(MoveableScript& m) { return m.transform().eulerAngles(); }
    // Every collider of the block's hierarchy is switched on.
    static bool CollidersOn(MoveableScript& m) {
        for (Collider* c : Root(m).gameObject().GetComponentsInChildren<Collider>())
            if (!c->enabled) return false;
        return true;
    }
};

}  // namespace tumble::testing
