/*
 * Keeps local poses and the parent-child links, and derives world values by walking up the
 * parents. Setters that change the local pose take a fresh stamp; the matrix getters compare
 * stamps to decide which products to redo. World setters convert into the parent's space and end
 * in the local setters, so those are where pose stamps change.
 */
#include "platform/scene/transform.h"

#include "platform/scene/game_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace tumble {

namespace {
// Equal to the bit: a sign of zero or a NaN counts as another value.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A stamp no transform has had before. Each thread takes its stamps from a
// block of its own, so that the solver's jobs do not share a counter.
uint64_t NextStamp() {
    constexpr uint64_t kBlock = uint64_t{1} << 20;
    static std::atomic<uint64_t> blocks{1};
    thread_local uint64_t next = 0, end = 0;
    // Both start at 0, so a thread's first call fetches a block. Block numbers start at 1, so the
    // first stamp is 1048576 and 0 stays free to mean "not worked out". Relaxed order is enough
    // because only uniqueness matters.
    if (next == end) {
        next = blocks.fetch_add(1, std::memory_order_relaxed) * kBlock;
        end = next + kBlock;
    }
    return next++;
}
}  // namespace

Transform::Transform(GameObject* owner) : owner_(owner), stamp_(NextStamp()) {}

void Transform::SetLocalPosition(Vec3 v) {
    // An equal write keeps the stamp, and with it the kept matrices; writing -0 over 0 counts as a
    // change.
    if (SameBits(v, localPosition_)) return;
    localPosition_ = v;
    stamp_ = NextStamp();
}

void Transform::SetLocalRotation(Quat q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    stamp_ = NextStamp();
}

void Transform::SetLocalScale(Vec3 v) {
    if (SameBits(v, localScale_)) return;
    localScale_ = v;
    stamp_ = NextStamp();
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->transform().localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    // Needs an invertible parent matrix. Under an unrotated root parent at x = 10 with scale 2,
    // world x = 12 becomes local x = 1.
    SetLocalPosition(Vec3(parent_->transform().worldToLocal() * glm::vec4(world, 1.0f)));
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Multiplies rotations only, so scale in the chain has no effect; normalizing stops rounding
    // drift from building up.
    return glm::normalize(parent_->transform().rotation() * localRotation_);
}

void Transform::SetRotation(Quat world) {
    if (!parent_) {
        SetLocalRotation(glm::normalize(world));
        return;
    }
    // Undoes the parent's turn first: with the parent at 90 degrees about Y, a world turn of 120
    // about Y is stored as 30.
    SetLocalRotation(glm::normalize(glm::inverse(parent_->transform().rotation()) * world));
}

void Transform::Rotate(Vec3 axis, float degrees, bool worldAxis) {
    Quat turn = AngleAxis(degrees, axis);
    // Multiplying on the left turns about a world axis, on the right about the object's own axis.
    if (worldAxis)
        SetRotation(turn * rotation());
    else
        SetLocalRotation(glm::normalize(localRotation_ * turn));
}

const Mat4& Transform::localToWorld() const {
    Worked& w = worked_;
    if (w.localStamp != stamp_) {
        w.local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Mat4(1.0f), localScale_);
        w.localStamp = stamp_;
        // Zero matches no world stamp, so a rebuilt local matrix forces the world product below.
        w.parentStamp = 0;
    }
    if (!parent_) {
        w.worldStamp = stamp_;
        return w.local;
    }
    const Transform& p = parent_->transform();
    // This call must come before the parent's worldStamp is read, since it may renew it. If a root
    // parent's stamp goes from 5 to 9, a child holding 5 multiplies again and takes a new stamp,
    // which its own children then notice.
    const Mat4& parentWorld = p.localToWorld();
    if (w.parentStamp != p.worked_.worldStamp) {
        w.world = parentWorld * w.local;
        w.parentStamp = p.worked_.worldStamp;
        w.worldStamp = NextStamp();
    }
    return w.world;
}

const Mat4& Transform::worldToLocal() const {
    const Mat4& world = localToWorld();
    Worked& w = worked_;
    if (w.inverseStamp != w.worldStamp) {
        w.inverse = glm::inverse(world);
        w.inverseStamp = w.worldStamp;
    }
    return w.inverse;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    // Multiplies per axis and ignores rotation: x scales of 2 and 3 give 6.
    for (GameObject* p = parent_; p; p = p->parentObject()) s *= p->transform().localScale_;
    return s;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == parent_) return;
    // A parent may not become its own descendant.
    for (GameObject* p = np; p; p = p->parentObject())
        if (p == owner_) return;
    // The world pose is read under the old parent, before the links change. Scale is not carried
    // over: the local scale stays as it was.
    Vec3 wp = position();
    Quat wr = rotation();
    if (parent_) {
        auto& sib = parent_->transform().children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
    }
    parent_ = np;
    // The object joins as the last child, whatever its index was before.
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
    // Starts at this transform, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list here, so each reports 0.
    if (!parent_) return 0;
    auto& sib = parent_->transform().children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), owner_) - sib.begin());
}

}  // namespace tumble
