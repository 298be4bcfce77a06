/*
 * Keeps int and float settings in memory under string keys and saves them as JSON, either to a
 * file or through a SettingsStorage. A constructor loads the text and Open parses it; content that
 * can't be parsed is set aside and the store starts empty. Setters change only the map and mark it
 * through Changed, and Flush or the destructor writes it out. The flags dirty_, writeFailed_ and
 * changedSinceFailure_ together decide whether a write is due and whether a failed one may be
 * repeated.
 */
#include "platform/storage/settings_store.h"

#include "platform/core/log.h"
#include "platform/storage/file_util.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>
#include <nlohmann/json.hpp>

namespace tumble {

namespace {

// Files set aside beside the store, newest kept.
constexpr size_t kSetAsideKept = 3;

// The files set aside from `path`, oldest first.
std::vector<std::filesystem::path> SetAsideFiles(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path file(path);
    // A bare file name has an empty parent path, which can't be listed, so the current folder
    // stands in for it.
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string prefix = file.filename().string() + ".bad";
    std::vector<fs::path> found;
    std::error_code ec;
    // The error_code forms don't throw: a folder that can't be read ends the loop and yields
    // whatever was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

// Moves the unreadable file to "<file>.bad-<UTC time>-<nn>", a name that
// sorts after every earlier one, then removes the oldest beyond the last few.
bool SetAsideFile(const std::string& path, std::string& aside) {
    namespace fs = std::filesystem;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    std::vector<fs::path> earlier = SetAsideFiles(path);
    std::error_code ec;
    aside.clear();
    // The two-digit suffix separates files set aside within the same second and keeps the names
    // equal in length, so they sort in order. If no suffix qualifies, aside stays empty and the
    // function returns false.
    for (int n = 0; n < 100 && aside.empty(); ++n) {
        char name[48];
        std::snprintf(name, sizeof name, ".bad-%s-%02d", stamp, n);
        fs::path candidate(path + name);
        // symlink_status doesn't follow links, so even a link with a missing target counts as an
        // occupied name.
        if ((earlier.empty() || earlier.back() < candidate) && !fs::exists(fs::symlink_status(candidate, ec)))
            aside = candidate.string();
    }
    if (aside.empty() || !RenameFile(path, aside)) return false;
    std::vector<fs::path> kept = SetAsideFiles(path);
    // With five files, i takes 0 and 1 and the newest three remain. Adding on the left avoids the
    // wrap that kept.size() - 3 would give for fewer files. A failed removal is ignored.
    for (size_t i = 0; i + kSetAsideKept < kept.size(); ++i) fs::remove(kept[i], ec);
    return true;
}

}  // namespace

SettingsStore::SettingsStore(std::string path, DebugLog* log) : path_(std::move(path)), log_(log) {
    std::string text;
    // An empty path is never read, and Write skips it as well, so such a store lives in memory
    // only.
    bool found = !path_.empty() && ReadFile(path_, text);  // no file yet: empty store
    Open(found, text, "settings file " + path_);
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsStorage> storage, DebugLog* log)
    : storage_(std::move(storage)), log_(log) {
    std::string text;
    bool found = storage_ && storage_->Read(text);
    Open(found, text, storage_ ? "settings in " + storage_->Name() : std::string("settings"));
}

void SettingsStore::Open(bool found, const std::string& text, const std::string& where) {
    if (!found) return;
    std::string why;
    if (Parse(text, values_, why)) return;
    // Parse fills the map as it goes, so a failure in a later entry leaves the earlier ones
    // behind; without this clear the store would start half loaded.
    values_.clear();
    std::string aside;
    bool moved = false;
    if (storage_) {
        moved = storage_->SetAside(aside);
    } else {
        moved = SetAsideFile(path_, aside);
    }
    if (log_)
        log_->Log(where + " unreadable (" + why + "); " +
                  (moved ? "moved aside to " + aside : std::string("could not move it aside")) + ", starting empty");
}

// Calls Write and not Flush, so that values held back after a failed write get one more attempt.
SettingsStore::~SettingsStore() { Write(); }

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// The fallback is only for a missing key. A key that holds a float returns 0, without conversion.
int32_t SettingsStore::GetInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return 0.0f;
}

// A key has one value of one type, so this replaces a float stored under the same name. Setting an
// equal value still counts as a change.
void SettingsStore::SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    Changed();
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    Changed();
}

// Deleting an absent key changes nothing and so causes no write.
void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Changed();
}

void SettingsStore::DeleteAll() {
    values_.clear();
    Changed();
}

void SettingsStore::Changed() {
    dirty_ = true;
    changedSinceFailure_ = true;
}

// Cheap enough to call often. True means that nothing is left unsaved; false means that the write
// failed or is being held back after an earlier failure.
bool SettingsStore::Flush() {
    if (!dirty_) return true;
    // After a failed write the values stay unsaved; the next change (or the
    // exit) tries again, rather than every frame.
    if (writeFailed_ && !changedSinceFailure_) return false;
    return Write();
}

// Makes the attempt whatever happened before. With neither storage nor path, ok stays true and the
// values count as saved.
bool SettingsStore::Write() {
    if (!dirty_) return true;
    std::string error;
    bool ok = true;
    if (storage_)
        ok = storage_->Write(Serialize(values_), error);
    else if (!path_.empty())
        ok = WriteFileAtomic(path_, Serialize(values_), error);
    // Cleared after every attempt, so a failure blocks Flush until Changed sets it again. dirty_
    // is cleared only on success.
    changedSinceFailure_ = false;
    writeFailed_ = !ok;
    if (!ok) {
        if (log_) log_->Log("settings not saved: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

// Separate sections preserve the type, since a number alone wouldn't tell an int from a float.
// Both are written even when empty.
std::string SettingsStore::Serialize(const std::map<std::string, Value>& values) {
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<int32_t>(&v))
            ints[k] = *i;
        else
            floats[k] = std::get<float>(v);
    }
    nlohmann::json j = {{"ints", ints}, {"floats", floats}};
    return j.dump(2) + "\n";
}

bool SettingsStore::Parse(const std::string& text, std::map<std::string, Value>& out, std::string& why) {
    // The last argument turns off exceptions, so malformed or empty text gives a discarded value
    // that the next check catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // Either section may be missing; {} is valid and yields an empty store. An unknown section
    // rejects the whole text.
    for (auto& [section, node] : j.items()) {
        if (section != "ints" && section != "floats") {
            why = "unknown section \"" + section + "\"";
            return false;
        }
        if (!node.is_object()) {
            why = section + " is not an object";
            return false;
        }
        for (auto& [k, v] : node.items()) {
            if (section == "ints") {
                // Above INT64_MAX a number is held unsigned; read signed it would wrap.
                bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                            : v.is_number_integer() ? v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX
                                                    : false;
                if (!fits) {
                    why = "\"" + k + "\" is not a 32-bit integer";
                    return false;
                }
                // Reached only for values inside the int32 range, so the cast loses nothing:
                // 3000000000 has been refused above, and so has 1.0, which JSON parsing holds as a
                // float.
                out[k] = static_cast<int32_t>(v.get<int64_t>());
            } else {
                // Beyond the float range it would read as infinity and be written as null.
                if (!v.is_number() || !(std::fabs(v.get<double>()) <= FLT_MAX)) {
                    why = "\"" + k + "\" is not a number";
                    return false;
                }
                // Whole numbers such as 1 are accepted here too, because is_number covers
                // integers.
                out[k] = v.get<float>();
            }
        }
    }
    return true;
}

}  // namespace tumble
