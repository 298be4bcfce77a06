#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components.
//
// Lookups on children go depth first, parent before children, and see
// active objects only unless includeInactive is asked. An object is active
// in the hierarchy when it and all its ancestors are active; hiding an
// object hides its descendants.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tumble {

class Scene;
class Behaviour;

class GameObject {
public:
    explicit GameObject(std::string objectName = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Showing an object runs the creation step of behaviours that have not
    // had it yet (objects created hidden wake when first shown).
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& Attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(FindComponent(typeid(T), &DynamicCastComponent<T>));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        Survey(includeInactive, [&](GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        Survey(includeInactive, [&](GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent() {
        for (GameObject* o = this; o; o = o->parentObject())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    GameObject* parentObject() const { return transform_.parent_; }
    // Depth first, parent before children; `visit` returns false to stop.
    // Hidden objects and their subtrees are skipped unless includeInactive.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (GameObject* child : transform_.children_)
            if (!child->Walk(includeInactive, visit)) return false;
        return true;
    }
    // The same walk for a visitor that changes nothing (no object shown,
    // hidden, made or moved): below a shown root an object's own flag then
    // says whether it is shown, without asking its ancestors again.
    template <class F>
    bool Survey(bool includeInactive, F&& visit) {
        if (!includeInactive && !activeInHierarchy()) return true;
        return SurveyBelow(includeInactive, visit);
    }

    Scene* scene() const { return scene_; }
    uint64_t serial() const { return serial_; }
    const LifeToken& life() const { return life_; }
    bool isMarkedForDestroy() const { return markedForDestroy_; }

    template <class T>
    Ref<T> RefTo(T* ptr) const { return Ref<T>(ptr, life_); }
    Ref<GameObject> SelfRef() { return Ref<GameObject>(this, life_); }

private:
    template <class F>
    bool SurveyBelow(bool includeInactive, F& visit) {
        if (!visit(*this)) return false;
        for (GameObject* child : transform_.children_)
            if ((includeInactive || child->active_) && !child->SurveyBelow(includeInactive, visit)) return false;
        return true;
    }
    // The first component that is a `wanted` (see CastComponent), or null.
    void* FindComponent(const std::type_info& wanted, ComponentCast cast) const;

    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class TemplateCopier;

    Transform transform_;
    bool active_ = true;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    uint64_t serial_ = 0;
    LifeToken life_;
    bool markedForDestroy_ = false;
    bool woken_ = false;
};

}  // namespace tumble
