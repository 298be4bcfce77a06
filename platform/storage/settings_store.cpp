#include "platform/storage/settings_store.h"

#include "platform/core/log.h"
#include "platform/storage/file_util.h"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tumble {

SettingsStore::SettingsStore(std::string path, DebugLog* log) : path_(std::move(path)), log_(log) {
    std::string text;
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
    values_.clear();
    std::string aside;
    bool moved = false;
    if (storage_) {
        moved = storage_->SetAside(aside);
    } else {
        aside = path_ + ".bad";
        moved = RenameFile(path_, aside);
    }
    if (log_)
        log_->Log(where + " unreadable (" + why + "); " +
                  (moved ? "moved aside to " + aside : std::string("could not move it aside")) + ", starting empty");
}

SettingsStore::~SettingsStore() { Flush(); }

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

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

void SettingsStore::SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    dirty_ = true;
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void SettingsStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool SettingsStore::Flush() {
    if (!dirty_) return true;
    dirty_ = false;
    std::string error;
    if (storage_) {
        if (storage_->Write(Serialize(values_), error)) return true;
        if (log_) log_->Log("settings not saved: " + error);
        return false;
    }
    if (path_.empty()) return true;
    if (!WriteFileAtomic(path_, Serialize(values_), error)) {
        if (log_) log_->Log("settings not saved: " + error);
        return false;
    }
    return true;
}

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
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return false;
    }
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
                out[k] = static_cast<int32_t>(v.get<int64_t>());
            } else {
                // Beyond the float range it would read as infinity and be written as null.
                if (!v.is_number() || !(std::fabs(v.get<double>()) <= FLT_MAX)) {
                    why = "\"" + k + "\" is not a number";
                    return false;
                }
                out[k] = v.get<float>();
            }
        }
    }
    return true;
}

}  // namespace tumble
