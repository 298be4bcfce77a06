/*
 * Turns a SaveSidecar into a line of JSON text and back, and computes the digest that ties it to
 * its save. Encode and Decode mirror each other by key name and by position within arrays, so a
 * change to one needs the same change in the other. Decode gives back a whole sidecar or none: a
 * section that is absent keeps the struct's defaults, while one that is present but malformed
 * refuses the text. Files, the digest comparison and the fit with a level are left to the callers.
 */
#include "game/persistence/SaveSidecar.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace tumble {

namespace {
using nlohmann::json;
// Decode refuses any other number, so raising this makes the sidecars already on disk unreadable.
// A new entry that Decode accepts as absent does not need it.
constexpr int kVersion = 1;

json Cell(Vec3Int c) { return json::array({c.x, c.y, c.z}); }

// All three numbers are checked before `out` is written, so a failed read leaves it alone. Only
// JSON integers pass: [1, 0, 2] reads, [1.0, 0, 2] does not.
bool ReadCell(const json& j, Vec3Int& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const json& v : j)
        if (!v.is_number_integer()) return false;
    out = {j[0].get<int32_t>(), j[1].get<int32_t>(), j[2].get<int32_t>()};
    return true;
}

// Each entry of `key` is an object read by `one`; false when any is not.
template <class T, class F>
bool ReadList(const json& doc, const char* key, std::vector<T>& out, F one) {
    // An absent list counts as read and stays empty, which lets files written before a list was
    // kept still load.
    if (!doc.contains(key)) return true;
    const json& list = doc[key];
    if (!list.is_array()) return false;
    for (const json& e : list) {
        T item;
        // Entries ahead of a bad one are already in `out` when this returns false, so the caller
        // must throw the result away, as Decode does.
        if (!e.is_object() || !one(e, item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

// The key is required and must hold true or false; 0 and 1 are refused.
bool Bool(const json& e, const char* key, bool& out) {
    if (!e.contains(key) || !e[key].is_boolean()) return false;
    out = e[key].get<bool>();
    return true;
}
}  // namespace

uint64_t SaveSidecar::Digest(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    // The bytes are taken as unsigned: a signed 0x80 would be widened with its sign and flip the
    // upper bits too, giving a digest that depends on the platform's char. The product wraps at 64
    // bits by design, and empty input gives the starting value.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string SaveSidecar::Encode() const {
    json doc = json::object();
    // Sixteen hex digits and the closing zero. The number is padded, so 255 becomes
    // 00000000000000ff, and Decode insists on that full width.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(saveDigest));
    doc["version"] = kVersion;
    doc["save"] = digest;
    // Read back by position: the rotation is w, x, y, z and the flags are forward, back, left,
    // right.
    doc["cube"] = {{"rotation", {cubeRotation.w, cubeRotation.x, cubeRotation.y, cubeRotation.z}}, {"justFell", justFell},
                   {"allow", {allowForward, allowBack, allowLeft, allowRight}}};
    // Each list starts as an explicit array. A default json value is null, which an empty list
    // would then be written as, and ReadList refuses anything but an array.
    json t = json::array();
    for (const Tile& x : tiles) {
        json e = {{"cell", Cell(x.cell)}, {"fallen", x.fallen}, {"moveWhenFell", x.moveWhenFell}};
        // The three vectors are written only for a tile with a fall to go on with; Decode tells
        // such a tile by its "at" key.
        if (x.hasFall) {
            e["at"] = {x.at.x, x.at.y, x.at.z};
            e["seen"] = {x.seen.x, x.seen.y, x.seen.z};
            e["velocity"] = {x.velocity.x, x.velocity.y, x.velocity.z};
        }
        t.push_back(e);
    }
    doc["tiles"] = t;
    json b = json::array();
    // The library turns a braced list of pairs that each start with a string into an object, which
    // is the form ReadList asks of each entry.
    for (const Button& x : buttons) b.push_back({{"cell", Cell(x.cell)}, {"used", x.used}});
    doc["buttons"] = b;
    json p = json::array();
    for (const Pad& x : pads) p.push_back({{"cell", Cell(x.cell)}, {"allowTeleport", x.allowTeleport}});
    doc["pads"] = p;
    json s = json::array();
    for (const Path& x : paths) s.push_back({{"name", x.name}, {"enabled", x.enabled}});
    doc["paths"] = s;
    json u = json::array();
    for (const Tube& x : tubes) u.push_back({{"cell", Cell(x.cell)}, {"blocks", x.blocks}});
    doc["tubes"] = u;
    json fb = json::array();
    for (const Fallen& x : fallen)
        fb.push_back({{"block", x.block},
                      {"left", {x.cellLeft.x, x.cellLeft.y, x.cellLeft.z}},
                      {"eulers", {x.eulers.x, x.eulers.y, x.eulers.z}},
                      {"colorIndex", x.colorIndex}});
    doc["fallen"] = fb;
    json bl = json::array();
    for (const Bullet& x : bullets)
        bl.push_back({{"position", {x.position.x, x.position.y, x.position.z}},
                      {"seen", {x.seen.x, x.seen.y, x.seen.z}},
                      {"heading", x.heading},
                      {"colorIndex", x.colorIndex}});
    doc["bullets"] = bl;
    json sp = json::array();
    for (const Spawner& x : spawners) sp.push_back({{"cell", Cell(x.cell)}, {"sinceShot", x.sinceShot}});
    doc["spawners"] = sp;
    json tl = json::array();
    for (const Step& x : timeline) tl.push_back({{"letters", x.letters}, {"count", x.count}});
    doc["timeline"] = tl;
    json pt = json::array();
    for (const Painted& x : painted) pt.push_back({{"cell", Cell(x.cell)}, {"colorIndex", x.colorIndex}});
    doc["painted"] = pt;
    // Left out altogether when no map was taken, so that an empty map and no map stay distinct. A
    // row is the key and then 1 or 0: a supporting cell at 2, 0, 3 is written [2,0,3,1].
    if (hasWalkable) {
        json w = json::array();
        for (const WalkableCell& x : walkable) w.push_back({x.key.x, x.key.y, x.key.z, x.supports ? 1 : 0});
        doc["walkable"] = w;
    }
    return doc.dump() + "\n";
}

std::optional<SaveSidecar> SaveSidecar::Decode(const std::string& text, std::string* why) {
    auto fail = [&](const std::string& what) -> std::optional<SaveSidecar> {
        if (why) *why = what;
        return std::nullopt;
    };
    // With exceptions turned off, text that is not JSON comes back as a discarded value, which the
    // next line tests for.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    if (!doc.contains("version") || doc["version"] != kVersion) return fail("not version " + std::to_string(kVersion));
    if (!doc.contains("save") || !doc["save"].is_string()) return fail("no save digest");
    const std::string digest = doc["save"].get<std::string>();
    // These tests keep stoull from throwing: sixteen hex digits always fit in 64 bits, and no
    // sign, space or stray letter gets through. Capitals are refused too, as Encode writes
    // lowercase.
    if (digest.size() != 16 || digest.find_first_not_of("0123456789abcdef") != std::string::npos) return fail("a bad save digest");
    SaveSidecar out;
    out.saveDigest = std::stoull(digest, nullptr, 16);
    // The cube may be absent and then keeps its defaults, but once present it needs its rotation,
    // its fall flag and all four direction flags.
    if (doc.contains("cube")) {
        const json& c = doc["cube"];
        if (!c.is_object() || !Bool(c, "justFell", out.justFell) || !c.contains("rotation") || !c["rotation"].is_array() ||
            c["rotation"].size() != 4)
            return fail("a bad cube entry");
        for (const json& v : c["rotation"])
            if (!v.is_number()) return fail("a bad cube rotation");
        if (!c.contains("allow") || !c["allow"].is_array() || c["allow"].size() != 4) return fail("bad direction flags");
        for (const json& v : c["allow"])
            if (!v.is_boolean()) return fail("bad direction flags");
        out.allowForward = c["allow"][0].get<bool>();
        out.allowBack = c["allow"][1].get<bool>();
        out.allowLeft = c["allow"][2].get<bool>();
        out.allowRight = c["allow"][3].get<bool>();
        out.cubeRotation = Quat(c["rotation"][0].get<float>(), c["rotation"][1].get<float>(), c["rotation"][2].get<float>(),
                                c["rotation"][3].get<float>());
    }
    // Accepts whole numbers as well as fractions, and fills the vector only once all three have
    // passed.
    auto vec = [](const json& e, const char* key, Vec3& v3) {
        if (!e.contains(key) || !e[key].is_array() || e[key].size() != 3) return false;
        for (const json& v : e[key])
            if (!v.is_number()) return false;
        v3 = {e[key][0].get<float>(), e[key][1].get<float>(), e[key][2].get<float>()};
        return true;
    };
    bool ok = ReadList(doc, "tiles", out.tiles, [&](const json& e, Tile& x) {
        if (!(e.contains("cell") && ReadCell(e["cell"], x.cell) && Bool(e, "fallen", x.fallen) && e.contains("moveWhenFell") &&
              e["moveWhenFell"].is_number_integer()))
            return false;
        x.moveWhenFell = e["moveWhenFell"].get<int32_t>();
        // A tile with "at" needs a readable velocity as well. One without "at" is still a good
        // entry and simply has no fall to resume.
        if (e.contains("at")) x.hasFall = vec(e, "at", x.at) && vec(e, "velocity", x.velocity);
        // Without a readable "seen" the tile is taken to have been seen where it is now.
        if (x.hasFall && !vec(e, "seen", x.seen)) x.seen = x.at;
        return !e.contains("at") || x.hasFall;
    });
    // From here on each list is read only if those before it were good, so the first failure skips
    // the rest.
    ok = ok && ReadList(doc, "buttons", out.buttons, [](const json& e, Button& x) {
             return e.contains("cell") && ReadCell(e["cell"], x.cell) && Bool(e, "used", x.used);
         });
    ok = ok && ReadList(doc, "pads", out.pads, [](const json& e, Pad& x) {
             return e.contains("cell") && ReadCell(e["cell"], x.cell) && Bool(e, "allowTeleport", x.allowTeleport);
         });
    ok = ok && ReadList(doc, "paths", out.paths, [](const json& e, Path& x) {
             if (!e.contains("name") || !e["name"].is_string()) return false;
             x.name = e["name"].get<std::string>();
             return Bool(e, "enabled", x.enabled);
         });
    ok = ok && ReadList(doc, "tubes", out.tubes, [](const json& e, Tube& x) {
             if (!e.contains("cell") || !ReadCell(e["cell"], x.cell) || !e.contains("blocks") || !e["blocks"].is_array()) return false;
             // Only the type of an index is checked; the record's block list, which would give its
             // range, is not at hand here.
             for (const json& i : e["blocks"]) {
                 if (!i.is_number_integer()) return false;
                 x.blocks.push_back(i.get<int32_t>());
             }
             return true;
         });
    ok = ok && ReadList(doc, "fallen", out.fallen, [&](const json& e, Fallen& x) {
             if (!e.contains("block") || !e["block"].is_number_integer() || !e.contains("colorIndex") ||
                 !e["colorIndex"].is_number_integer())
                 return false;
             x.block = e["block"].get<int32_t>();
             x.colorIndex = e["colorIndex"].get<int32_t>();
             return vec(e, "left", x.cellLeft) && vec(e, "eulers", x.eulers);
         });
    ok = ok && ReadList(doc, "timeline", out.timeline, [](const json& e, Step& x) {
             if (!e.contains("letters") || !e["letters"].is_string() || !e.contains("count") || !e["count"].is_number_integer())
                 return false;
             x.letters = e["letters"].get<std::string>();
             x.count = e["count"].get<int32_t>();
             // An empty string passes this test, since it holds no letter outside the set.
             return x.letters.find_first_not_of("WASDR") == std::string::npos;
         });
    ok = ok && ReadList(doc, "bullets", out.bullets, [](const json& e, Bullet& x) {
             if (!e.contains("position") || !e["position"].is_array() || e["position"].size() != 3) return false;
             for (const json& v : e["position"])
                 if (!v.is_number()) return false;
             if (!e.contains("heading") || !e["heading"].is_number() || !e.contains("colorIndex") ||
                 !e["colorIndex"].is_number_integer())
                 return false;
             x.position = {e["position"][0].get<float>(), e["position"][1].get<float>(), e["position"][2].get<float>()};
             // The default for an entry without "seen". Unlike a tile's, a bullet's "seen" that is
             // present but malformed refuses the whole text.
             x.seen = x.position;
             if (e.contains("seen")) {
                 if (!e["seen"].is_array() || e["seen"].size() != 3) return false;
                 for (const json& v : e["seen"])
                     if (!v.is_number()) return false;
                 x.seen = {e["seen"][0].get<float>(), e["seen"][1].get<float>(), e["seen"][2].get<float>()};
             }
             x.heading = e["heading"].get<float>();
             x.colorIndex = e["colorIndex"].get<int32_t>();
             return true;
         });
    ok = ok && ReadList(doc, "spawners", out.spawners, [](const json& e, Spawner& x) {
             if (!e.contains("cell") || !ReadCell(e["cell"], x.cell) || !e.contains("sinceShot") || !e["sinceShot"].is_number())
                 return false;
             // Any number is taken, negative ones included, because the field's own default is -1.
             x.sinceShot = e["sinceShot"].get<float>();
             return true;
         });
    ok = ok && ReadList(doc, "painted", out.painted, [](const json& e, Painted& x) {
             if (!e.contains("cell") || !ReadCell(e["cell"], x.cell) || !e.contains("colorIndex") || !e["colorIndex"].is_number_integer())
                 return false;
             x.colorIndex = e["colorIndex"].get<int32_t>();
             return true;
         });
    if (ok && doc.contains("walkable")) {
        const json& w = doc["walkable"];
        ok = w.is_array();
        // `ok` sits in both loop conditions, so the first bad row or number ends the reading, and
        // no value is fetched before its row has been checked.
        for (size_t i = 0; ok && i < w.size(); ++i) {
            const json& e = w[i];
            ok = e.is_array() && e.size() == 4;
            for (size_t k = 0; ok && k < 4; ++k) ok = e[k].is_number_integer();
            // Any value but 0 in the fourth place counts as support.
            if (ok) out.walkable.push_back({{e[0].get<int32_t>(), e[1].get<int32_t>(), e[2].get<int32_t>()}, e[3].get<int32_t>() != 0});
        }
        // An empty array still sets the flag: it means a map was taken and had no cells, while an
        // absent key leaves the flag false.
        out.hasWalkable = ok;
    }
    // One message covers all the lists. The half-filled `out` is dropped here, so a caller never
    // sees part of a sidecar.
    if (!ok) return fail("an entry that does not read");
    return out;
}

}  // namespace tumble
