#pragma once
// A component is a part of a scene object: a behaviour (game code) or an
// engine part (body, collider, renderer, camera, widget, tile map, audio).
// Components are copied with their object when a template is copied; each
// concrete type derives through ComponentOf<Self> to get that copy.

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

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

    // Which of the engine's own bases this component derives from, set once
    // by that base: the engine sorts every component of every object it
    // wakes, removes or sends a message down, and a field spares it a cast.
    enum class Kind : uint8_t { Part, Behaviour, Collider, RigidBody };
    Kind kind() const { return kind_; }

protected:
    Component() = default;
    explicit Component(Kind kind) : kind_(kind) {}
    Component(const Component& other) : enabled(other.enabled), kind_(other.kind_) {}
    Component& operator=(const Component&) = delete;

    Kind kind_ = Kind::Part;

private:
    friend class GameObject;
    friend class TemplateCopier;
    GameObject* owner_ = nullptr;
};

// `c` as a T, or null: what dynamic_cast<T*>(c) answers. The answer is kept
// per pair of concrete and asked-for type (a cast that fails walks the
// concrete type's bases comparing their names, and the game looks
// components up many times a frame); `cast` is that dynamic_cast, run the
// first time a pair meets. One table serves every type asked for.
using ComponentCast = void* (*)(Component*);
void* CastComponent(Component* c, const std::type_info& wanted, ComponentCast cast);

template <class T>
void* DynamicCastComponent(Component* c) {
    return dynamic_cast<std::remove_cv_t<T>*>(c);
}

template <class T>
T* ComponentAs(Component* c) {
    return static_cast<T*>(CastComponent(c, typeid(T), &DynamicCastComponent<T>));
}

template <class Self, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace tumble
