/*
 * Works out the user's folders from environment variables, with fallbacks in a fixed order, and
 * formats the local time for use in file names. The folder functions only compute paths: they
 * neither create a folder nor check that it exists. homeFolder() is the base for the other
 * defaults.
 */
#include "engine/storage/UserFolders.h"

#include <ctime>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace engine {

namespace {

// An environment variable holding an absolute path (the XDG rules ignore relative ones).
std::filesystem::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// XDG_PICTURES_DIR="$HOME/Pictures" from a user-dirs.dirs file; empty when absent.
std::filesystem::path picturesFromUserDirs(const std::filesystem::path& file) {
    // If the file cannot be opened, the first getline() fails and the result is empty, as for an
    // absent key.
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The size check stops the key's own opening quote from passing as the closing one, which
        // would make the length below wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME" is 5 characters, so "$HOME/Pictures" leaves "/Pictures". It is joined as a
        // string because the path operator / would drop the home folder before an absolute right
        // side.
        if (value.rfind("$HOME", 0) == 0) return homeFolder().string() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

std::filesystem::path homeFolder() {
    if (auto home = absoluteFromEnv("HOME"); !home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() can return 0 with found null when the user has no entry. pw_dir points into
    // buffer, so it is copied into the returned path while buffer still exists.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::filesystem::path defaultWritableFolder() {
    auto data = absoluteFromEnv("XDG_DATA_HOME");
    if (data.empty()) data = homeFolder() / ".local" / "share";
    return data / "velmora";
}

std::filesystem::path userPicturesFolder() {
    if (auto pictures = absoluteFromEnv("XDG_PICTURES_DIR"); !pictures.empty()) return pictures;
    auto config = absoluteFromEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = homeFolder() / ".config";
    if (auto pictures = picturesFromUserDirs(config / "user-dirs.dirs"); !pictures.empty()) return pictures;
    return homeFolder() / "Pictures";
}

std::string fileTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // A four-digit year gives 15 characters and the terminator, well within text.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace engine
