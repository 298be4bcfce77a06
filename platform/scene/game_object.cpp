/*
 * Keeps an object's own state, meaning its active flag and its owned components, and tells the
 * engine when it is shown or gains a component, so that Awake and registration happen there.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/behaviour.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace tumble {

GameObject::GameObject(std::string objectName)
    : name(std::move(objectName)), transform_(this), life_(std::make_shared<const int>(0)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parentObject())
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Hiding reports nothing; an object without a scene is woken later by Engine::Wake.
    if (active && scene_ && scene_->engine()) scene_->engine()->OnShown(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (scene_ && scene_->engine()) scene_->engine()->OnComponentAdded(ref);
    return ref;
}

void* GameObject::FindComponent(const std::type_info& wanted, ComponentCast cast) const {
    for (auto& c : components_)
        if (void* t = CastComponent(c.get(), wanted, cast)) return t;
    return nullptr;
}

Transform& Component::transform() const { return owner_->transform(); }

// Usable only once the component is attached and its object belongs to a scene with an engine.
Engine& Component::engine() const { return *owner_->scene()->engine(); }

}  // namespace tumble
