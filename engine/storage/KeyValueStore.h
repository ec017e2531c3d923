#pragma once
// Booleans and integers by key, kept in one JSON file ("store.json") in the writable folder.
// A flush replaces the file atomically (a temporary file in the same folder, flushed to disk, then
// renamed over it), so a crash at any moment leaves either the old or the new contents. A file that
// cannot be read as a store is moved aside ("store.json.damaged-<time>") and never deleted; its keys
// read as absent.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "store.json";
    using Value = std::variant<bool, int>;

    // Reads folder/store.json when there is one. The folder is made at the first flush.
    explicit KeyValueStore(std::filesystem::path folder);

    // An absent key reads false and 0; an integer reads as a boolean by being non-zero, a boolean as
    // an integer as 0 or 1.
    bool getBool(const std::string& key) const;
    int getInteger(const std::string& key) const;
    void setBool(const std::string& key, bool value) { set(key, value); }
    void setInteger(const std::string& key, int value) { set(key, value); }

    // Writes the keys to disk when any changed since the last flush. False when the file could not
    // be replaced; the keys stay in memory and the next flush tries again.
    bool flush();

    const std::map<std::string, Value>& entries() const { return entries_; }
    std::filesystem::path file() const { return folder_ / kFileName; }
    // Where a damaged file was moved; empty when there was none.
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }

private:
    void set(const std::string& key, Value value);
    void load();
    // Moves a damaged file out of the way; false when it is still in place.
    bool setAsideDamaged();
    bool writeFile(const std::string& contents);

    std::filesystem::path folder_;
    std::map<std::string, Value> entries_;
    std::filesystem::path damagedCopy_;
    bool damagedInPlace_ = false;  // a damaged file could not be moved yet: never write over it
    bool dirty_ = false;
};

}  // namespace engine
