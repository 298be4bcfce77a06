#pragma once
// The field registry: each component type that scene and template files may
// name registers here under its class name, with its fields by the rules'
// names and types. The loader reads fields through it; the template copier
// remaps reference fields through it. A field's type picks its JSON form:
//   bool, int, float, enum (int) -> JSON bool / number
//   string -> string; Vec2 / Vec3 / Rgba -> array of 2 / 3 / 4 numbers
//   Ref<GameObject>, Ref<Component type> -> path string ("Level/UI/Moves";
//     inside a template, relative to its root: "" or "." is the root)
//   const Template* -> template name
//   Handler -> {"target": path, "method": name}
//   std::vector<T> -> array; std::map<std::string, std::string> -> object.

#include "platform/data/field_parse.h"
#include "platform/scene/component.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tumble {

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<void(Component&, const RemapTable&)> remap;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* Field(const std::string& fieldName) const {
        for (auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}
    // The member may belong to a base class of T (a widget's anchors).
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    ComponentTypeBuilder& Field(const std::string& name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const Json& j, LoadContext& ctx) { ParseValue(j, static_cast<T&>(c).*member, ctx); };
        f.remap = [member](Component& c, const RemapTable& t) { RemapValue(static_cast<T&>(c).*member, t); };
        type_.fields.push_back(std::move(f));
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    ComponentRegistry();  // registers the engine's own parts
    template <class T>
    ComponentTypeBuilder<T> Add(const std::string& name) {
        ComponentType& t = types_[name];
        t.name = name;
        t.fields.clear();
        t.create = [] { return std::make_unique<T>(); };
        byType_[std::type_index(typeid(T))] = name;
        return ComponentTypeBuilder<T>(t);
    }
    const ComponentType* Find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    const ComponentType* Of(const Component& c) const {
        auto it = byType_.find(std::type_index(typeid(c)));
        return it == byType_.end() ? nullptr : Find(it->second);
    }
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, ComponentType> types_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace tumble
