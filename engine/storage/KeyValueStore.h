#pragma once
// Booleans and integers by key, kept in one JSON file ("store.json") in the writable folder.
// A flush replaces the file atomically (a temporary file in the same folder, flushed to disk, then
// renamed over it), so a crash at any moment leaves either the old or the new contents; keys that
// must agree are written in one batch. Nothing on disk is ever lost to a fault:
// - a file that is not a JSON object, or cannot be read at all, is moved aside
//   ("store.json.damaged-<time>") and its keys read as absent; if it cannot be moved it is never
//   written over;
// - in an object, a key whose value is not a boolean or a 32-bit integer is ignored (and said so on
//   stderr) while the others are kept; the file is copied aside before the first write drops it;
// - when the file cannot be written (a read-only folder, a full disk), the keys stay in memory,
//   every later flush tries again, and stderr is told once that changes will not be kept.
// Temporary files a killed writer left behind are removed when the store opens.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "store.json";
    using Value = std::variant<bool, int>;

    // What a store file's text holds.
    struct Contents {
        bool isObject = false;  // false: the whole file is damaged
        std::map<std::string, Value> entries;
        std::vector<std::string> ignored;  // one line per ignored key: its name and why
    };
    static Contents parse(const std::string& text);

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
    // Sets every key and flushes once: on disk they all change together or not at all.
    bool writeBatch(std::initializer_list<std::pair<std::string, Value>> keys);

    const std::map<std::string, Value>& entries() const { return entries_; }
    std::filesystem::path file() const { return folder_ / kFileName; }
    // Where a damaged (or partly ignored) file was kept; empty when there was none.
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }
    // How many times the file was replaced, and whether the last flush failed (changes in memory only).
    int fileWrites() const { return fileWrites_; }
    bool unsaved() const { return unsaved_; }

private:
    void set(const std::string& key, Value value);
    void load();
    void removeStrayTemporaries();
    // A name for a copy kept aside that no file has yet.
    std::filesystem::path freeDamagedName() const;
    // Moves a damaged file out of the way; false when it is still in place.
    bool setAsideDamaged();
    // Copies a partly ignored file aside before it is first replaced; false when that failed.
    bool keepOriginal();
    bool writeFile(const std::string& contents, std::string& error);
    void reportUnsaved(const std::string& error);

    std::filesystem::path folder_;
    std::map<std::string, Value> entries_;
    std::filesystem::path damagedCopy_;
    bool damagedInPlace_ = false;   // a damaged file could not be moved yet: never write over it
    bool originalToKeep_ = false;   // some keys were ignored: copy the file aside before replacing it
    bool dirty_ = false;
    bool unsaved_ = false;
    bool toldUnsaved_ = false;
    int fileWrites_ = 0;
};

}  // namespace engine
