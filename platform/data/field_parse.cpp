/*
 * Reads JSON values into typed fields, one overload per C++ type, and reports a value of the wrong
 * form through ctx.Fail with the current file and place. Arrays and objects extend ctx.place while
 * they read an element and put it back afterwards. Template names are looked up at once, but
 * object paths wait in ctx.deferred, so the fields and the context must stay at the same addresses
 * until that queue has run.
 */
#include "platform/data/field_parse.h"

#include "platform/scene/game_object.h"
#include "platform/storage/file_util.h"

#include <cmath>
#include <limits>

namespace tumble {

namespace {

// No value a level or a menu uses comes near this; far-off numbers (cells a
// billion away, origins near the int limit) are refused at the file instead
// of overflowing or stalling the game later.
constexpr double kLargestNumber = 1e6;

// Shared by the whole-number and float readers; the limit is spelled out in the text, so it has to
// change together with kLargestNumber.
const char* OutOfRange() { return "number out of range (at most 1000000 either way)"; }

}  // namespace

// An unset findObject fails the same way as an unknown path, so callers get an object or an
// exception, never null.
GameObject& LoadContext::Resolve(const std::string& path) const {
    GameObject* o = findObject ? findObject(path) : nullptr;
    if (!o) Fail("no object at path \"" + path + "\"");
    return *o;
}

void ParseValue(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    out = j.get<bool>();
}

void ParseValue(const Json& j, int& out, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected a whole number");
    auto v = j.get<int64_t>();
    // A value above the int64 range wraps when read as signed: 18446744073709551615 would arrive
    // as -1 and pass the check below, so unsigned numbers are compared as unsigned first.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(kLargestNumber)) ctx.Fail(OutOfRange());
    if (std::abs(static_cast<double>(v)) > kLargestNumber) ctx.Fail(OutOfRange());
    out = static_cast<int>(v);
}

void ParseValue(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    double v = j.get<double>();
    // NaN compares false against the limit, so it needs its own test.
    if (!std::isfinite(v) || std::abs(v) > kLargestNumber) ctx.Fail(OutOfRange());
    out = static_cast<float>(v);
}

void ParseValue(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    out = j.get<std::string>();
}

static void ParseFloats(const Json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
    std::string base = ctx.place;
    for (size_t i = 0; i < n; ++i) {
        ctx.place = base + "/" + std::to_string(i);
        ParseValue(j[i], out[i], ctx);
    }
    ctx.place = base;
}

// These rely on x, y and z lying next to one another in memory, since ParseFloats writes through a
// plain pointer.
void ParseValue(const Json& j, Vec2& out, LoadContext& ctx) { ParseFloats(j, &out.x, 2, ctx); }
void ParseValue(const Json& j, Vec3& out, LoadContext& ctx) { ParseFloats(j, &out.x, 3, ctx); }

void ParseValue(const Json& j, Rgba& out, LoadContext& ctx) {
    float v[4] = {1, 1, 1, 1};
    // Alpha may be left out: [0.5, 0, 0] becomes {0.5, 0, 0, 1}. A wrong size fails in the
    // four-number branch.
    if (j.is_array() && j.size() == 3)
        ParseFloats(j, v, 3, ctx);
    else
        ParseFloats(j, v, 4, ctx);
    out = {v[0], v[1], v[2], v[3]};
}

void ParseValue(const Json& j, const Template*& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a template name");
    std::string name = j.get<std::string>();
    out = ctx.findTemplate ? ctx.findTemplate(name) : nullptr;
    if (!out) ctx.Fail("unknown template \"" + name + "\"");
}

void ParseValue(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.Fail("expected an object path");
    std::string path = j.get<std::string>();
    std::string place = ctx.place;
    // Path and place are copied because ctx.place has moved on by the time this runs; putting the
    // place back makes the error for a missing object point at the field that named it.
    ctx.deferred.push_back([&out, path, place, &ctx] {
        ctx.place = place;
        out = ctx.Resolve(path).SelfRef();
    });
}

// Either key may be left out, and its member then keeps its earlier value; a misspelt key is an
// error.
void ParseValue(const Json& j, Handler& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected {\"target\": path, \"method\": name}");
    std::string base = ctx.place;
    for (auto& [k, v] : j.items()) {
        ctx.place = base + "/" + k;
        if (k == "target")
            ParseValue(v, out.target, ctx);
        else if (k == "method")
            ParseValue(v, out.method, ctx);
        else
            ctx.Fail("unknown key \"" + k + "\"");
    }
    ctx.place = base;
}

void ParseValue(const Json& j, std::map<std::string, std::string>& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of strings");
    // The file's entries replace whatever the map held instead of merging with it.
    out.clear();
    std::string base = ctx.place;
    for (auto& [k, v] : j.items()) {
        ctx.place = base + "/" + k;
        ParseValue(v, out[k], ctx);
    }
    ctx.place = base;
}

void ParseValue(const Json& j, TextAsset& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text resource path");
    std::string path = j.get<std::string>();
    // Data files name resources inside the content folder, nothing beyond it.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        ctx.Fail("text resource \"" + path + "\" is not a path inside the content folder");
    std::string file = ctx.contentDir + "/" + path;
    if (!ReadFile(file, out.text)) ctx.Fail("cannot read text resource \"" + file + "\"");
    out.path = path;
}

}  // namespace tumble
