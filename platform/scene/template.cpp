/*
 * Deep-copies an object hierarchy in two passes. The first walks the source parent before child,
 * building each object with its pose and cloned components and noting in a RemapTable which copy
 * stands for which original. The second uses the finished table to point registered component
 * fields into the copy.
 */
#include "platform/scene/template.h"

#include "platform/scene/component_registry.h"

namespace tumble {

Template::~Template() {
    // Detaching edits the parent's child list, so it happens while all the objects are alive; the
    // vector frees them after this body.
    for (auto& o : objects) {
        o->transform().SetParent(nullptr, false);
    }
}

GameObject& Template::Add(std::string objectName, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(std::move(objectName)));
    GameObject& o = *objects.back();
    if (parent) o.transform().SetParent(&parent->transform(), false);
    return o;
}

class TemplateCopier {
public:
    static GameObject& Copy(const GameObject& src, std::vector<std::unique_ptr<GameObject>>& out, ComponentRegistry& reg) {
        RemapTable table;
        std::vector<std::pair<const GameObject*, GameObject*>> pairs;
        GameObject& root = CopyOne(src, nullptr, out, table, pairs);
        // Waits for the whole walk: a root component may refer to a grandchild, which has no table
        // entry while the root is being copied.
        for (auto& [from, to] : pairs)
            for (auto& c : to->components_)
                if (const ComponentType* type = reg.Of(*c))
                    for (auto& f : type->fields)
                        if (f.remap) f.remap(*c, table);
        return root;
    }

private:
    static GameObject& CopyOne(const GameObject& src, GameObject* parent, std::vector<std::unique_ptr<GameObject>>& out,
                               RemapTable& table, std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
        out.push_back(std::make_unique<GameObject>(src.name));
        GameObject& dst = *out.back();
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.active_ = src.active_;
        dst.transform_.SetLocalPosition(src.transform_.localPosition());
        dst.transform_.SetLocalRotation(src.transform_.localRotation());
        dst.transform_.SetLocalScale(src.transform_.localScale());
        if (parent) {
            // Linked directly, after the local pose is set; the walk follows the source's child
            // order, so the copy has the same order.
            dst.transform_.parent_ = parent;
            parent->transform_.children_.push_back(&dst);
        }
        table.map[&src] = {&dst, dst.life_};
        for (auto& c : src.components_) {
            auto copy = c->Clone();
            copy->owner_ = &dst;
            // A component shares its object's life token, so a remapped Ref to it reads empty once
            // the copied object is gone.
            table.map[c.get()] = {copy.get(), dst.life_};
            dst.components_.push_back(std::move(copy));
        }
        pairs.emplace_back(&src, &dst);
        for (GameObject* child : src.transform_.children_) CopyOne(*child, &dst, out, table, pairs);
        return dst;
    }
};

GameObject& CopyHierarchy(const GameObject& root, std::vector<std::unique_ptr<GameObject>>& out, ComponentRegistry& registry) {
    return TemplateCopier::Copy(root, out, registry);
}

}  // namespace tumble
