#pragma once
// Reading one field value from JSON, and remapping reference fields after a
// template copy. Overloads by the field's C++ type; see ComponentRegistry
// for the JSON form of each. A value of the wrong form throws DataError with
// the place in the file; references are resolved after the whole file is
// built, so they may point forward.

#include "platform/core/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace tumble {

using Json = nlohmann::json;
class Template;
class GameObject;

// One line's worth: file, place in it (a JSON pointer), what is wrong.
struct DataError : std::runtime_error {
    DataError(const std::string& file, const std::string& place, const std::string& what)
        : std::runtime_error(file + ": " + (place.empty() ? "/" : place) + ": " + what) {}
};

// Finds templates by name and objects by path while a file is read.
struct LoadContext {
    std::string file;
    std::string place;  // JSON pointer of the value being read
    std::string contentDir;  // where text resources are read from
    std::function<const Template*(const std::string&)> findTemplate;
    // Resolves a path against the scope being built (scene or template).
    std::function<GameObject*(const std::string&)> findObject;
    std::vector<std::function<void()>> deferred;

    [[noreturn]] void Fail(const std::string& what) const { throw DataError(file, place, what); }
    GameObject& Resolve(const std::string& path) const;
};

// A text resource: a path under the content folder ("text/credits.txt"),
// read whole while the file that names it loads, so a missing or unsafe
// path fails the load with the place in the file.
struct TextAsset {
    std::string path;
    std::string text;
};

void ParseValue(const Json& j, bool& out, LoadContext& ctx);
void ParseValue(const Json& j, int& out, LoadContext& ctx);
void ParseValue(const Json& j, float& out, LoadContext& ctx);
void ParseValue(const Json& j, std::string& out, LoadContext& ctx);
void ParseValue(const Json& j, Vec2& out, LoadContext& ctx);
void ParseValue(const Json& j, Vec3& out, LoadContext& ctx);
void ParseValue(const Json& j, Rgba& out, LoadContext& ctx);
void ParseValue(const Json& j, const Template*& out, LoadContext& ctx);
void ParseValue(const Json& j, Ref<GameObject>& out, LoadContext& ctx);
void ParseValue(const Json& j, Handler& out, LoadContext& ctx);
void ParseValue(const Json& j, std::map<std::string, std::string>& out, LoadContext& ctx);
void ParseValue(const Json& j, TextAsset& out, LoadContext& ctx);

template <class E>
    requires std::is_enum_v<E>
void ParseValue(const Json& j, E& out, LoadContext& ctx) {
    int v = 0;
    ParseValue(j, v, ctx);
    out = static_cast<E>(v);
}

// Reference to a component: the first component of that type on the object at the path.
template <class T>
    requires std::is_base_of_v<Component, T>
void ParseValue(const Json& j, Ref<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.Fail("expected an object path");
    std::string path = j.get<std::string>();
    std::string place = ctx.place;
    ctx.deferred.push_back([&out, path, place, &ctx] {
        ctx.place = place;
        GameObject& o = ctx.Resolve(path);
        T* c = o.GetComponent<T>();
        if (!c) ctx.Fail("object \"" + path + "\" has no component of the field's type");
        out = o.RefTo(c);
    });
}

template <class T>
void ParseValue(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    out.clear();
    out.resize(j.size());
    std::string base = ctx.place;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.place = base + "/" + std::to_string(i);
        ParseValue(j[i], out[i], ctx);
    }
    ctx.place = base;
}

template <class M>
void RemapValue(M&, const RemapTable&) {}

template <class T>
void RemapValue(Ref<T>& r, const RemapTable& t) {
    if (const auto* hit = t.Find(r.Raw())) r = Ref<T>(static_cast<T*>(hit->ptr), hit->life);
}

inline void RemapValue(Handler& h, const RemapTable& t) { RemapValue(h.target, t); }

template <class T>
void RemapValue(std::vector<T>& v, const RemapTable& t) {
    for (auto& e : v) RemapValue(e, t);
}

}  // namespace tumble
