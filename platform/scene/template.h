#pragma once
// A template: a dormant object hierarchy that is never in a scene and never
// runs. Engine::Instantiate copies it; references inside the template point
// into each copy.

#include "platform/scene/game_object.h"

#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

namespace tumble {

class Template {
public:
    explicit Template(std::string templateName) : name(std::move(templateName)) {}
    ~Template();
    std::string name;
    GameObject& root() const { return *objects.front(); }
    bool empty() const { return objects.empty(); }
    // Creation order: objects.front() is the root.
    std::vector<std::unique_ptr<GameObject>> objects;
    GameObject& Add(std::string objectName, GameObject* parent);
};

// Copying a hierarchy: map from original parts to their copies.
struct RemapTable {
    struct Target {
        void* ptr;
        LifeToken life;
    };
    std::unordered_map<const void*, Target> map;
    const Target* Find(const void* p) const {
        auto it = map.find(p);
        return it == map.end() ? nullptr : &it->second;
    }
};

// Deep copy of `root`'s hierarchy (hidden objects included) into fresh
// objects owned by `out`, first the root. References registered as fields
// are remapped into the copy. Nothing is woken.
GameObject& CopyHierarchy(const GameObject& root, std::vector<std::unique_ptr<GameObject>>& out, class ComponentRegistry& registry);

}  // namespace tumble
