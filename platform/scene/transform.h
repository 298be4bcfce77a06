#pragma once
// Position, rotation and scale of an object relative to its parent, and the
// ordered children. World getters walk up the parents; setters keep the
// world value they are given under the current parent. Every write that
// changes the local pose to the bit gives the transform a new pose stamp,
// one no transform has had before; the matrices last worked out are kept
// with the stamps they came from, so an unchanged chain gives the same
// matrix again without the products.

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace tumble {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner);

    GameObject& gameObject() const { return *owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 v);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(Vec3 v);
    // Stays while the local pose is unchanged; never the same for two poses,
    // of this transform or of any other, so a (transform, stamp) pair kept
    // from before tells whether that part of a chain has moved since.
    uint64_t poseStamp() const { return stamp_; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Turns by `degrees` about `axis`, given in world space (worldAxis) or in
    // the object's own frame.
    void Rotate(Vec3 axis, float degrees, bool worldAxis = false);
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

    // The kept matrix: read it before the next change to this transform or a parent.
    const Mat4& localToWorld() const;
    Vec3 lossyScale() const;

    Transform* parent() const;
    // Keeps the world pose when worldPositionStays, like a re-parenting in the editor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Null when the index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class TemplateCopier;
    // The inverse of localToWorld (kept like it).
    const Mat4& worldToLocal() const;

    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint64_t stamp_;
    // Stamps are never 0, so a zero below means not worked out yet.
    struct Worked {
        uint64_t localStamp = 0;   // the pose stamp `local` came from
        uint64_t parentStamp = 0;  // the parent's worldStamp `world` came from
        uint64_t worldStamp = 0;   // names the localToWorld last given: the pose stamp at a root, else a new stamp
        uint64_t inverseStamp = 0;  // the worldStamp `inverse` came from
        Mat4 local{1.0f};
        Mat4 world{1.0f};
        Mat4 inverse{1.0f};
    };
    mutable Worked worked_;
};

}  // namespace tumble
