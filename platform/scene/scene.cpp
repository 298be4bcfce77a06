#include "platform/scene/scene.h"

#include <algorithm>
#include <sstream>

namespace tumble {

Scene::~Scene() {
    // Children must not point at freed parents while the list is torn down.
    for (auto& o : objects_) {
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
    }
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(objectName));
    GameObject& ref = *obj;
    Adopt(std::move(obj));
    if (parent) ref.transform().SetParent(&parent->transform(), false);
    return ref;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parentObject()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Find(const std::string& path) const {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return nullptr;
    for (GameObject* root : Roots()) {
        if (root->name != parts[0]) continue;
        GameObject* cur = root;
        for (size_t i = 1; cur && i < parts.size(); ++i) {
            GameObject* next = nullptr;
            for (GameObject* c : cur->transform().children())
                if (c->name == parts[i]) {
                    next = c;
                    break;
                }
            cur = next;
        }
        if (cur) return cur;
    }
    return nullptr;
}

std::vector<std::unique_ptr<GameObject>> Scene::Take(GameObject& root) {
    // The root's hierarchy is the root and every object it is an ancestor of.
    auto member = [&root](const GameObject* o) {
        for (; o; o = o->parentObject())
            if (o == &root) return true;
        return false;
    };
    // One pass, both parts in their order: the others close up, the members
    // leave in creation order.
    std::vector<std::unique_ptr<GameObject>> taken;
    size_t kept = 0;
    for (auto& o : objects_) {
        if (member(o.get()))
            taken.push_back(std::move(o));
        else
            objects_[kept++] = std::move(o);
    }
    objects_.resize(kept);
    return taken;
}

void Scene::MoveHierarchyTo(GameObject& root, Scene& to) {
    if (&to == this) return;
    root.transform().SetParent(nullptr, true);
    for (auto& o : Take(root)) to.Adopt(std::move(o));
}

}  // namespace tumble
