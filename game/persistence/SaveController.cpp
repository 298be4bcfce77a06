/*
 * Stores one level's SaveInfo in a file and brings it back. Saving goes through Encode, which
 * lists the record as named, typed members and serialises them, and then an atomic write. Loading
 * reads the bytes and passes them to Decode, which fetches each member by name and gives no record
 * at all if one is missing or of the wrong type. Failures to save or load go to the log and come
 * back as false or an empty optional. The sidecar is neither written nor read here, only deleted
 * along with the record.
 */
#include "game/persistence/SaveController.h"

#include "game/persistence/SaveSidecar.h"

#include "platform/core/log.h"
#include "platform/storage/file_util.h"
#include "platform/storage/nrbf.h"

namespace tumble {

namespace {
// Any fixed name serves; readers accept files that name another.
constexpr const char* kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// This helper and the three after it each set a kind and fill the value field that goes with it.
// Decode relies on the same pairing, so the two must be changed together.
NrbfMember Str(const char* name, const std::string& v) {
    NrbfMember m;
    m.name = name;
    m.kind = NrbfMember::Kind::String;
    m.str = v;
    return m;
}
NrbfMember Ints(const char* name, const std::vector<int32_t>& v) {
    NrbfMember m;
    m.name = name;
    m.kind = NrbfMember::Kind::Int32Array;
    m.ints = v;
    return m;
}
NrbfMember I32(const char* name, int32_t v) {
    NrbfMember m;
    m.name = name;
    m.kind = NrbfMember::Kind::Int32;
    m.i32 = v;
    return m;
}
NrbfMember Bool(const char* name, bool v) {
    NrbfMember m;
    m.name = name;
    m.kind = NrbfMember::Kind::Boolean;
    m.b = v;
    return m;
}

// Reads a member by name with the expected kind; a null string or array reads empty.
bool Take(const NrbfClass& c, const char* name, NrbfMember::Kind kind, const NrbfMember*& out, std::string* why) {
    // The pointer leads into c and is good only as long as c lives.
    out = c.Find(name);
    if (!out) {
        if (why) *why = std::string("member ") + name + " missing";
        return false;
    }
    // The kind tells which value field was filled, so a caller may read its field only after this
    // test has passed.
    if (out->kind != kind) {
        if (why) *why = std::string("member ") + name + " has the wrong type";
        return false;
    }
    return true;
}
}  // namespace

// Nothing is put between the two parts, so a folder must bring its own closing slash: "data/" and
// 3 give "data/3.lol", while "data" and 3 give "data3.lol".
std::string SaveController::PathOf(const std::string& dataDir, int buildIndex) {
    return dataDir + std::to_string(buildIndex) + ".lol";
}

std::string SaveController::Encode(const SaveInfo& info) {
    NrbfClass c;
    c.className = "SaveInfo";
    c.libraryName = kLibrary;
    // Decode looks these members up by the same names. Renaming one means changing both places,
    // and files saved before would then be refused as missing a member.
    c.members = {Str("pathHistories", info.pathHistories),
                 Ints("playerPosition", info.playerPosition),
                 I32("playerCurrentColorIndex", info.playerCurrentColorIndex),
                 Bool("playerIsFall", info.playerIsFall),
                 I32("moveCount", info.moveCount),
                 Ints("playerMoveHistory_Directions", info.playerMoveHistory_Directions),
                 Ints("playerMoveHistory_heights", info.playerMoveHistory_heights),
                 Ints("playerMoveHistory_playerColorIndexes", info.playerMoveHistory_playerColorIndexes),
                 Ints("teleportHistoryKeys", info.teleportHistoryKeys),
                 Ints("teleportHistoryValues", info.teleportHistoryValues),
                 Str("moveablesInfo", info.moveablesInfo)};
    return WriteNrbf(c);
}

// Stops at the first member that fails, so why names that one. Only presence and type are checked
// here, not whether the values make sense for a level.
std::optional<SaveInfo> SaveController::Decode(const std::string& bytes, std::string* why) {
    std::optional<NrbfClass> c = ReadNrbf(bytes, why);
    if (!c) return std::nullopt;
    // Only the class name is compared; the library name in the file plays no part.
    if (c->className != "SaveInfo") {
        if (why) *why = "the file holds a " + c->className + ", not a SaveInfo";
        return std::nullopt;
    }
    using K = NrbfMember::Kind;
    SaveInfo info;
    // Shared by both lambdas and the scalar reads below. Each Take overwrites it, so a value has
    // to be copied into info before the next call.
    const NrbfMember* m = nullptr;
    auto str = [&](const char* name, std::string& out) {
        if (!Take(*c, name, K::String, m, why)) return false;
        // A null string in the stream becomes an empty one, so callers need not tell the two
        // apart.
        out = m->str.value_or("");
        return true;
    };
    auto ints = [&](const char* name, std::vector<int32_t>& out) {
        if (!Take(*c, name, K::Int32Array, m, why)) return false;
        out = m->ints.value_or(std::vector<int32_t>{});
        return true;
    };
    if (!str("pathHistories", info.pathHistories) || !ints("playerPosition", info.playerPosition)) return std::nullopt;
    if (!Take(*c, "playerCurrentColorIndex", K::Int32, m, why)) return std::nullopt;
    info.playerCurrentColorIndex = m->i32;
    if (!Take(*c, "playerIsFall", K::Boolean, m, why)) return std::nullopt;
    info.playerIsFall = m->b;
    if (!Take(*c, "moveCount", K::Int32, m, why)) return std::nullopt;
    info.moveCount = m->i32;
    if (!ints("playerMoveHistory_Directions", info.playerMoveHistory_Directions) ||
        !ints("playerMoveHistory_heights", info.playerMoveHistory_heights) ||
        !ints("playerMoveHistory_playerColorIndexes", info.playerMoveHistory_playerColorIndexes) ||
        !ints("teleportHistoryKeys", info.teleportHistoryKeys) || !ints("teleportHistoryValues", info.teleportHistoryValues) ||
        !str("moveablesInfo", info.moveablesInfo))
        return std::nullopt;
    return info;
}

bool SaveController::SaveGame(const std::string& dataDir, int buildIndex, const SaveInfo& info, DebugLog& log) {
    std::string error;
    // The whole stream is built in memory before the write begins.
    if (!WriteFileAtomic(PathOf(dataDir, buildIndex), Encode(info), error)) {
        log.Log("save failed: " + error);
        return false;
    }
    return true;
}

std::optional<SaveInfo> SaveController::LoadGame(const std::string& dataDir, int buildIndex, DebugLog& log) {
    std::string path = PathOf(dataDir, buildIndex);
    // A level never saved is an ordinary case, so it gets its own message, apart from a file that
    // exists but cannot be read.
    if (!FileExists(path)) {
        log.Log("NO SAVE FILE EXISTS");
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        log.Log("cannot read " + path);
        return std::nullopt;
    }
    std::string why;
    // Decode's reason is logged with the path, since the caller gets the same empty result for
    // each kind of failure.
    auto info = Decode(bytes, &why);
    if (!info) log.Log(path + ": " + why);
    return info;
}

// Deleting a level that has no save does nothing. The sidecar is looked for separately, so one
// left without its record is removed too.
void SaveController::Delete(const std::string& dataDir, int buildIndex) {
    std::string path = PathOf(dataDir, buildIndex);
    if (FileExists(path)) DeleteFile(path);
    // The sidecar of our own goes with it.
    if (FileExists(SaveSidecar::PathBeside(path))) DeleteFile(SaveSidecar::PathBeside(path));
}

}  // namespace tumble
