#pragma once
// Small helpers shared by the generator's parts: files, hashing, text.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace fs = std::filesystem;

// Template and recipe parameters: name -> text.
using Params = std::map<std::string, std::string>;

// A source that cannot be made into its output; the message says what and where.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& path);
bool readFileIfExists(const fs::path& path, std::string& bytes);
// Writes through a temporary file in the same folder and renames it, so a reader never sees half a file.
void writeFileAtomic(const fs::path& path, const std::string& bytes);
// A temporary path beside `path` that no other thread uses.
fs::path temporaryBeside(const fs::path& path);

// 64-bit FNV-1a, enough to tell whether an entry's inputs changed.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    Hash& add(const std::string& text);
    std::string hex() const;
};

std::string trim(const std::string& text);
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
std::string lower(std::string text);
// Parses a whole number or a decimal; throws SourceError naming `what` otherwise.
double toNumber(const std::string& text, const std::string& what);
int toInt(const std::string& text, const std::string& what);
std::vector<std::string> splitOn(const std::string& text, char separator);

}  // namespace assetgen
