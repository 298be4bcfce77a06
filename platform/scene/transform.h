#pragma once
// Position, rotation and scale of an object relative to its parent, and the
// ordered children. World getters walk up the parents; setters keep the
// world value they are given under the current parent. The matrices last
// worked out are kept with the poses they came from: a pose unchanged to the
// bit gives the same matrix again without the products.

#include "platform/core/math.h"

#include <vector>

namespace tumble {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
    Vec3 localEulerAngles() const { return ToEuler(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = FromEuler(degrees); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Turns by `degrees` about `axis`, given in world space (worldAxis) or in
    // the object's own frame.
    void Rotate(Vec3 axis, float degrees, bool worldAxis = false);
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

    Mat4 localToWorld() const;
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
    struct Worked {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
        Mat4 local{1.0f};        // from the three above
        Mat4 parentWorld{1.0f};  // the parent's localToWorld `world` came from
        Mat4 world{1.0f};
        Mat4 inverseOf{1.0f};  // the localToWorld `inverse` came from
        Mat4 inverse{1.0f};
        bool hasLocal = false, hasWorld = false, hasInverse = false;
    };
    mutable Worked worked_;
};

}  // namespace tumble
