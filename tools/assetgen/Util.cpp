/*
 * Reads and writes whole files as byte strings, hashes text, and trims, splits and parses it. The
 * readers and number parsers report bad input by throwing SourceError, except the reader that
 * returns false for a file it can't open.
 */
#include "Util.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace assetgen {

std::string readFile(const fs::path& path) {
    std::string bytes;
    if (!readFileIfExists(path, bytes)) throw SourceError("cannot read " + path.string());
    return bytes;
}

// `bytes` is left untouched when the file can't be opened. An empty file counts as read and gives
// an empty string.
bool readFileIfExists(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

// The process id separates running processes and the atomic counter separates calls within one:
// a.png becomes something like .a.png.tmp123-0. Staying in the same folder keeps the later rename
// within one file system.
fs::path temporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() /
           ("." + path.filename().string() + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++));
}

void writeFileAtomic(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    const fs::path tmp = temporaryBeside(path);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw SourceError("cannot write " + tmp.string());
    }
    // The block above has ended, so the stream is closed before the file gets its final name. An
    // existing file at `path` is replaced.
    fs::rename(tmp, path);
}

// Calls chain, and their order changes the result.
Hash& Hash::add(const std::string& text) {
    for (unsigned char c : text) {
        value ^= c;
        value *= 0x100000001b3ull;
    }
    // A separator, so that ("ab", "c") and ("a", "bc") differ.
    value ^= 0xff;
    value *= 0x100000001b3ull;
    return *this;
}

std::string Hash::hex() const {
    // Sixteen digits, padded with leading zeros, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole trimmed text must be consumed: "1e3" gives 1000, but "12px" stops at p and throws.
// from_chars ignores the locale, so the decimal sign is always a point.
double toNumber(const std::string& text, const std::string& what) {
    const std::string t = trim(text);
    double value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size())
        throw SourceError(what + ": '" + text + "' is not a number");
    return value;
}

// "3.0" is refused, and so is a value that doesn't fit an int.
int toInt(const std::string& text, const std::string& what) {
    const std::string t = trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size())
        throw SourceError(what + ": '" + text + "' is not a whole number");
    return value;
}

// Empty parts are kept: "a,,b" gives three parts, and empty text gives one empty part.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

}  // namespace assetgen
