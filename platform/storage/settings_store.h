#pragma once
// The persistent key-value store of 32-bit ints and floats (progress and
// settings). Each key holds one value of one type; reading it as the other
// type, or reading a missing key, gives 0.
//
// The store lives in one small file, replaced atomically (temporary file,
// flush, rename) by Flush(), which the engine calls at the end of any frame
// that changed a value. A file that cannot be read is moved aside to
// "<file>.bad", the problem is logged, and the store starts empty.
// With an empty path the store is memory only.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace tumble {

class DebugLog;

class SettingsStore {
public:
    using Value = std::variant<int32_t, float>;

    SettingsStore() = default;
    // Opens (and reads) the file at `path`.
    explicit SettingsStore(std::string path, DebugLog* log = nullptr);
    ~SettingsStore();

    bool HasKey(const std::string& key) const;
    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::map<std::string, Value>& values() const { return values_; }
    bool dirty() const { return dirty_; }
    // Writes the file if anything changed; false (and a log line) on failure.
    bool Flush();
    const std::string& path() const { return path_; }

    // The text form of the file, shared with the browser's storage.
    static std::string Serialize(const std::map<std::string, Value>& values);
    // False when the text is not a valid store.
    static bool Parse(const std::string& text, std::map<std::string, Value>& out, std::string& why);

private:
    std::string path_;
    DebugLog* log_ = nullptr;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace tumble
