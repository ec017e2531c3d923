/*
 * Loads a JSON file into a map once, at construction, serves reads and changes from that map, and
 * writes the whole map back on a flush. set() marks the store dirty only for a real change, and
 * flush() writes only when it is dirty. A file that does not parse is renamed during loading; if
 * that fails, damagedInPlace_ stays set and each dirty flush tries the move again before it may
 * write.
 */
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/UserFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

// Reads a store file's text; false when it is not an object of booleans and 32-bit integers.
bool parseStore(const std::string& text, std::map<std::string, KeyValueStore::Value>& out) {
    // With exceptions off, a syntax error gives a discarded value, which is not an object, so the
    // next check rejects it too.
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return false;
    for (auto& [key, value] : json.items()) {
        if (value.is_boolean()) {
            out[key] = value.get<bool>();
        } else if (value.is_number_unsigned()) {
            // is_number_integer() is also true for unsigned numbers, so these are handled first:
            // read as int64_t, 2^64 - 1 would become -1 and pass the range check below.
            if (value.get<uint64_t>() > uint64_t(INT_MAX)) return false;
            out[key] = int(value.get<uint64_t>());
        } else if (value.is_number_integer()) {
            int64_t n = value.get<int64_t>();
            if (n < INT_MIN || n > INT_MAX) return false;
            out[key] = int(n);
        } else {
            return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // write() may take fewer bytes than it was given, so the loop continues from done; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    load();
}

void KeyValueStore::load() {
    std::ifstream in(file(), std::ios::binary);
    if (!in) return;  // no store yet (or unreadable: then there is nothing to keep aside either)
    std::ostringstream text;
    text << in.rdbuf();
    if (parseStore(text.str(), entries_)) return;
    // parseStore() may have stored some entries before it met a bad value, and a damaged file must
    // load as empty.
    entries_.clear();
    damagedInPlace_ = true;
    setAsideDamaged();
}

bool KeyValueStore::setAsideDamaged() {
    if (!damagedInPlace_) return true;
    std::error_code ec;
    std::string base = std::string(kFileName) + ".damaged-" + fileTimestamp();
    auto target = folder_ / base;
    // The timestamp is only exact to the second, so a name already taken gets "-2", then "-3",
    // rather than being replaced by the rename.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = folder_ / (base + "-" + std::to_string(n));
    std::filesystem::rename(file(), target, ec);
    if (ec) {
        std::fprintf(stderr, "%s is damaged and could not be moved aside: %s\n", file().c_str(),
                     ec.message().c_str());
        return false;
    }
    std::fprintf(stderr, "%s was damaged; kept as %s, starting empty\n", file().c_str(), target.c_str());
    damagedCopy_ = target;
    damagedInPlace_ = false;
    return true;
}

bool KeyValueStore::getBool(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    return std::visit([](auto v) { return v != 0; }, it->second);
}

int KeyValueStore::getInteger(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    return std::visit([](auto v) { return int(v); }, it->second);
}

void KeyValueStore::set(const std::string& key, Value value) {
    auto [it, added] = entries_.try_emplace(key, value);
    // Variants compare by type as well as value: storing integer 1 over true is a change. A new
    // key is a change too, even when its value is false or 0.
    if (!added && it->second == value) return;
    it->second = value;
    dirty_ = true;
}

bool KeyValueStore::flush() {
    if (!dirty_) return true;
    if (!setAsideDamaged()) return false;
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : entries_) std::visit([&](auto v) { json[key] = v; }, value);
    // Keys are the game's names; a key that is not UTF-8 is written with U+FFFD, not thrown over.
    if (!writeFile(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) return false;
    dirty_ = false;
    return true;
}

bool KeyValueStore::writeFile(const std::string& contents) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string temp = (folder_ / (std::string(kFileName) + ".tmp-XXXXXX")).string();
    // mkostemp() writes the unique name over the X's in temp, so from here temp names the real
    // file.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The data must be on disk before the rename, or a crash could leave the store's name on
    // incomplete contents.
    bool ok = writeAll(fd, contents) && fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write, and its own error also
    // counts as failure.
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), file().c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder does not affect the result, since the new file is already in place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace engine
