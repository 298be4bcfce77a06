#pragma once
// The persistent key-value store of 32-bit ints and floats (progress and
// settings). Each key holds one value of one type; reading it as the other
// type, or reading a missing key, gives 0.
//
// The store lives in one small file, replaced atomically (temporary file,
// flush, rename) by Flush(), which the engine calls at the end of any frame
// that changed a value. A file that cannot be read is moved aside to
// "<file>.bad-<UTC time>" (the last three such files are kept), the problem
// is logged, and the store starts empty.
// With an empty path the store is memory only. The browser keeps the same
// text somewhere other than a file: it hands the store a SettingsStorage.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace tumble {

class DebugLog;

// Where the store's text form lives when it is not a file.
class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;
    // False when nothing has been stored yet.
    virtual bool Read(std::string& text) = 0;
    virtual bool Write(const std::string& text, std::string& error) = 0;
    // Keeps unreadable text out of the way of the next write; `where` says
    // where it went. False when it could not be kept.
    virtual bool SetAside(std::string& where) = 0;
    // Names the place in log lines.
    virtual std::string Name() const = 0;
};

class SettingsStore {
public:
    using Value = std::variant<int32_t, float>;

    SettingsStore() = default;
    // Opens (and reads) the file at `path`.
    explicit SettingsStore(std::string path, DebugLog* log = nullptr);
    // Opens (and reads) the store kept in `storage`.
    explicit SettingsStore(std::unique_ptr<SettingsStorage> storage, DebugLog* log = nullptr);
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
    // A failed write leaves the store dirty: Flush() tries again once a value
    // changes, and the destructor (the exit) tries once more.
    bool Flush();
    // True while values are unsaved because the last write failed.
    bool saveFailed() const { return dirty_ && writeFailed_; }
    const std::string& path() const { return path_; }

    // The text form of the file, shared with the browser's storage.
    static std::string Serialize(const std::map<std::string, Value>& values);
    // False when the text is not a valid store.
    static bool Parse(const std::string& text, std::map<std::string, Value>& out, std::string& why);

private:
    void Open(bool found, const std::string& text, const std::string& where);
    void Changed();
    bool Write();

    std::string path_;
    std::unique_ptr<SettingsStorage> storage_;
    DebugLog* log_ = nullptr;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool writeFailed_ = false;
    bool changedSinceFailure_ = false;
};

}  // namespace tumble
