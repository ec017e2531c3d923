/*
 * Loads the store once in the constructor, answers reads from entries_ in memory and writes the
 * file only from flush(). load() can leave two conditions for flush() to settle first:
 * damagedInPlace_, when a damaged file could not be moved, and originalToKeep_, when keys were
 * ignored. Only after setAsideDamaged() and keepOriginal() both succeed does writeFile() replace
 * the file. set() raises dirty_, which stays up until a write succeeds.
 */
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/UserFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr const char* kTempInfix = ".tmp-";

// A key as a message shows it: long ones cut.
std::string shown(const std::string& key) {
    constexpr size_t kMax = 60;
    return key.size() <= kMax ? key : key.substr(0, kMax) + "...";
}

enum class ReadOutcome { Absent, Read, Unreadable };

// The whole file; Unreadable (with errno set) when it is there but cannot be read.
ReadOutcome readWhole(const std::filesystem::path& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::error_code ec;
        int saved = errno;
        // symlink_status looks at the link itself, so a link to a missing file counts as there and
        // gives Unreadable, not Absent. A lookup that fails for another reason is not not_found
        // either, so it also gives Unreadable.
        bool there = std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
        errno = saved;
        return there ? ReadOutcome::Unreadable : ReadOutcome::Absent;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close() may change errno, and load() prints it afterwards.
            int saved = errno;
            close(fd);
            errno = saved;
            return ReadOutcome::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
    }
    close(fd);
    return ReadOutcome::Read;
}

}  // namespace

KeyValueStore::Contents KeyValueStore::parse(const std::string& text) {
    Contents out;
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object and so ends here too.
    if (!json.is_object()) return out;
    out.isObject = true;
    for (auto& [key, value] : json.items()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, and
        // is_number_integer() is true for both, hence the two range checks. 2147483648 is unsigned
        // and above INT_MAX, and the signed branch refuses unsigned values, so it is ignored as
        // beyond 32 bits. 1.5 is ignored as not an integer.
        if (value.is_boolean()) {
            out.entries[key] = value.get<bool>();
        } else if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(INT_MAX)) {
            out.entries[key] = int(value.get<uint64_t>());
        } else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= INT_MIN &&
                   value.get<int64_t>() <= INT_MAX) {
            out.entries[key] = int(value.get<int64_t>());
        } else {
            const char* why = value.is_number_integer() ? "an integer beyond 32 bits" : "not a boolean or an integer";
            out.ignored.push_back("\"" + shown(key) + "\" (" + why + ")");
        }
    }
    return out;
}

KeyValueStore::KeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    removeStrayTemporaries();
    load();
}

void KeyValueStore::removeStrayTemporaries() {
    // mkostemp's six letters and digits after "store.json.tmp-": only what a writer of ours made.
    const std::string prefix = std::string(kFileName) + kTempInfix;
    std::error_code ec;
    // A folder that does not exist yet sets ec, and the loop ends before its first pass.
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The prefix has 15 characters, so only names of exactly 21 go on to the letter and digit
        // check.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool ours = true;
        // The cast matters because isalnum is undefined for negative char values, which bytes
        // above 127 can be.
        for (size_t i = prefix.size(); i < name.size(); ++i) ours = ours && std::isalnum((unsigned char)name[i]);
        std::error_code ignored;
        if (ours) std::filesystem::remove(it->path(), ignored);
    }
}

void KeyValueStore::load() {
    std::string text;
    switch (readWhole(file(), text)) {
        case ReadOutcome::Absent: return;
        case ReadOutcome::Unreadable:
            std::fprintf(stderr, "%s cannot be read: %s\n", file().c_str(), std::strerror(errno));
            damagedInPlace_ = true;
            setAsideDamaged();
            return;
        case ReadOutcome::Read: break;
    }
    Contents contents = parse(text);
    if (!contents.isObject) {
        damagedInPlace_ = true;
        // The result can be ignored here: if the move fails, damagedInPlace_ stays set and flush()
        // tries again before writing.
        setAsideDamaged();
        return;
    }
    entries_ = std::move(contents.entries);
    for (const std::string& why : contents.ignored)
        std::fprintf(stderr, "%s: ignored key %s\n", file().c_str(), why.c_str());
    originalToKeep_ = !contents.ignored.empty();
}

std::filesystem::path KeyValueStore::freeDamagedName() const {
    std::error_code ec;
    std::string base = std::string(kFileName) + ".damaged-" + fileTimestamp();
    auto target = folder_ / base;
    // When the plain name is taken, tries the endings -2, -3 and so on. A dangling link also
    // counts as taken.
    for (int n = 2; std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found; ++n)
        target = folder_ / (base + "-" + std::to_string(n));
    return target;
}

bool KeyValueStore::setAsideDamaged() {
    // With nothing damaged in place this is a successful no-op, so flush() can call it every time.
    if (!damagedInPlace_) return true;
    std::error_code ec;
    auto target = freeDamagedName();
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

bool KeyValueStore::keepOriginal() {
    if (!originalToKeep_) return true;
    std::error_code ec;
    auto target = freeDamagedName();
    std::filesystem::copy_file(file(), target, std::filesystem::copy_options::none, ec);
    // If the copy failed because the file has gone, there is nothing left to keep and the store
    // may write. If the file still exists, returning false holds the write back and leaves
    // originalToKeep_ set for the next flush.
    if (ec && std::filesystem::exists(file())) {
        std::fprintf(stderr, "%s has ignored keys and could not be copied aside: %s\n", file().c_str(),
                     ec.message().c_str());
        return false;
    }
    if (!ec) {
        std::fprintf(stderr, "%s: kept as %s with the ignored keys\n", file().c_str(), target.c_str());
        damagedCopy_ = target;
    }
    originalToKeep_ = false;
    return true;
}

bool KeyValueStore::getBool(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    // Works for both alternatives: a bool v is promoted to 0 or 1 before the comparison.
    return std::visit([](auto v) { return v != 0; }, it->second);
}

int KeyValueStore::getInteger(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    return std::visit([](auto v) { return int(v); }, it->second);
}

void KeyValueStore::set(const std::string& key, Value value) {
    // try_emplace leaves an existing entry alone, so the old value can be compared below. Variants
    // holding different types are unequal: setting true over a stored 1 marks the store dirty and
    // the file then says true. A new key always marks it dirty, even with false or 0.
    auto [it, added] = entries_.try_emplace(key, value);
    if (!added && it->second == value) return;
    it->second = value;
    dirty_ = true;
}

bool KeyValueStore::writeBatch(std::initializer_list<std::pair<std::string, Value>> keys) {
    // All keys are in memory before the single flush, which writes the whole map, including
    // earlier changes not yet saved. If no value differs and nothing was pending, the file is not
    // touched.
    for (const auto& [key, value] : keys) set(key, value);
    return flush();
}

bool KeyValueStore::flush() {
    if (!dirty_) return true;
    std::string error;
    // This must come before the write, since writeFile() renames over whatever is at file().
    if (!setAsideDamaged()) error = file().string() + " is damaged and in the way";
    else if (!keepOriginal()) error = file().string() + " has keys that could not be kept";
    if (error.empty()) {
        nlohmann::json json = nlohmann::json::object();
        // visit passes each value with its own type, so a bool is written as true or false and an
        // int as a number, and parse() gives back the same alternative.
        for (auto& entry : entries_) std::visit([&](auto v) { json[entry.first] = v; }, entry.second);
        // Keys are the game's names; a key that is not UTF-8 is written with U+FFFD, not thrown over.
        writeFile(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error);
    }
    if (!error.empty()) {
        reportUnsaved(error);
        return false;
    }
    // Reached only after a successful write. A failed one leaves dirty_ set, so the next flush
    // tries again even if no key changed in between.
    dirty_ = false;
    unsaved_ = false;
    return true;
}

void KeyValueStore::reportUnsaved(const std::string& error) {
    unsaved_ = true;
    // toldUnsaved_ is never reset, so a failure after a later success sets unsaved_ but prints
    // nothing.
    if (toldUnsaved_) return;
    toldUnsaved_ = true;
    std::fprintf(stderr, "%s; progress will not be kept after this run (kept in memory only)\n", error.c_str());
}

bool KeyValueStore::writeFile(const std::string& contents, std::string& error) {
    std::error_code ec;
    // An error here is not checked: without the folder, AtomicFile cannot make its temporary file
    // and its message reports the failure.
    std::filesystem::create_directories(folder_, ec);
    AtomicFile out(file(), kTempInfix);
    // write() returns false when the temporary file was never opened, so error() covers the
    // constructor's failure as well. On failure, out's destructor removes the temporary file.
    if (!out.write(contents) || !out.commit()) {
        error = out.error();
        return false;
    }
    ++fileWrites_;
    return true;
}

}  // namespace engine
