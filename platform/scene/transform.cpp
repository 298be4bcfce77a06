#include "platform/scene/transform.h"

#include "platform/scene/game_object.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace tumble {

namespace {
// Equal to the bit: a sign of zero or a NaN counts as another value.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

Vec3 Transform::position() const {
    if (!parent_) return localPosition;
    return Vec3(parent_->transform().localToWorld() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = Vec3(parent_->transform().worldToLocal() * glm::vec4(world, 1.0f));
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation;
    return glm::normalize(parent_->transform().rotation() * localRotation);
}

void Transform::SetRotation(Quat world) {
    if (!parent_) {
        localRotation = glm::normalize(world);
        return;
    }
    localRotation = glm::normalize(glm::inverse(parent_->transform().rotation()) * world);
}

void Transform::Rotate(Vec3 axis, float degrees, bool worldAxis) {
    Quat turn = AngleAxis(degrees, axis);
    if (worldAxis)
        SetRotation(turn * rotation());
    else
        localRotation = glm::normalize(localRotation * turn);
}

Mat4 Transform::localToWorld() const {
    Worked& w = worked_;
    if (!w.hasLocal || !SameBits(w.position, localPosition) || !SameBits(w.rotation, localRotation) ||
        !SameBits(w.scale, localScale)) {
        w.local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) * glm::scale(Mat4(1.0f), localScale);
        w.position = localPosition;
        w.rotation = localRotation;
        w.scale = localScale;
        w.hasLocal = true;
        w.hasWorld = false;
    }
    if (!parent_) return w.local;
    const Mat4 parentWorld = parent_->transform().localToWorld();
    if (!w.hasWorld || !SameBits(w.parentWorld, parentWorld)) {
        w.world = parentWorld * w.local;
        w.parentWorld = parentWorld;
        w.hasWorld = true;
    }
    return w.world;
}

const Mat4& Transform::worldToLocal() const {
    const Mat4 world = localToWorld();
    Worked& w = worked_;
    if (!w.hasInverse || !SameBits(w.inverseOf, world)) {
        w.inverse = glm::inverse(world);
        w.inverseOf = world;
        w.hasInverse = true;
    }
    return w.inverse;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (GameObject* p = parent_; p; p = p->parentObject()) s *= p->transform().localScale;
    return s;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == parent_) return;
    // A parent may not become its own descendant.
    for (GameObject* p = np; p; p = p->parentObject())
        if (p == owner_) return;
    Vec3 wp = position();
    Quat wr = rotation();
    if (parent_) {
        auto& sib = parent_->transform().children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
    }
    parent_ = np;
    if (np) np->transform().children_.push_back(owner_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &children_[static_cast<size_t>(index)]->transform();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->transform().children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), owner_) - sib.begin());
}

}  // namespace tumble
