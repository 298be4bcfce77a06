#pragma once
// A scene owns its objects, kept in creation order. Objects are created
// dormant (built and wired but not awake); the engine wakes them, which
// runs their creation steps, once the whole hierarchy is in place.

#include "platform/scene/game_object.h"

#include <memory>
#include <string>
#include <vector>

namespace tumble {

class Engine;

class Scene {
public:
    Scene(Engine* engine, int buildIndex, std::string name) : engine_(engine), buildIndex_(buildIndex), name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    Engine* engine() const { return engine_; }

    // A new object in this scene, under `parent` (null for a root).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> Roots() const;
    // Object at a path of names from a root ("Level/UI/Moves"); null if none.
    GameObject* Find(const std::string& path) const;

    // Moves `root` and its descendants into `to` (objects that survive loads).
    void MoveHierarchyTo(GameObject& root, Scene& to);
    // Removes the object and its descendants from this scene; returns them.
    std::vector<std::unique_ptr<GameObject>> Take(GameObject& root);
    // Used by the template copier, which builds outside any scene.
    void Adopt(std::unique_ptr<GameObject> object);

private:
    Engine* engine_;
    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace tumble
