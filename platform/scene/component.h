#pragma once
// A component is a part of a scene object: a behaviour (game code) or an
// engine part (body, collider, renderer, camera, widget, tile map, audio).
// Components are copied with their object when a template is copied; each
// concrete type derives through ComponentOf<Self> to get that copy.

#include <memory>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tumble {

class GameObject;
class Transform;
class Engine;

class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    // False keeps a behaviour's per-frame steps and a collider's overlaps off.
    bool enabled = true;

    virtual std::unique_ptr<Component> Clone() const = 0;

    // What the interface's layout takes from this component. The layout
    // visits every object several times a frame; one call here spares it a
    // cast per kind on every component of every object.
    enum class LayoutRole { None, Widget, CanvasScaler, LandscapePlacement };
    virtual LayoutRole layoutRole() const { return LayoutRole::None; }

protected:
    Component() = default;
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class TemplateCopier;
    GameObject* owner_ = nullptr;
};

// `c` as a T, or null: what dynamic_cast<T*> gives, answered once per
// concrete type of component and thread and then looked up by the type's
// address (a cast that fails walks the type's bases comparing their names,
// and lookups run many times a frame).
template <class T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    if (type == &typeid(T)) return static_cast<T*>(c);
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    for (const auto& [seen, is] : known)
        if (seen == type) return is ? static_cast<T*>(c) : nullptr;
    T* cast = dynamic_cast<T*>(c);
    known.emplace_back(type, cast != nullptr);
    return cast;
}

template <class Self, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace tumble
