/*
 * Picks the content and walkthrough folders from an environment variable, the installed location
 * or the built-in path, in that order.
 */
#include "platform/headless/Folders.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {
// PREFIX/share/velmora for a program at PREFIX/bin/velmora, or nothing when it is not there.
fs::path installedShare() {
    std::error_code ec;
    // The link names the running program's real file, so the result does not depend on the current
    // folder.
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path share = program.parent_path().parent_path() / "share" / "velmora";
    return fs::is_directory(share, ec) ? share : fs::path{};
}

fs::path chosen(const char* variable, const fs::path& installed, const fs::path& built) {
    if (const char* v = std::getenv(variable); v && *v) return v;
    if (!installed.empty()) return installed;
    return built;
}
}  // namespace

fs::path defaultAssetFolder() { return chosen("VELMORA_ASSETS", installedShare(), VELMORA_DEFAULT_ASSETS); }

fs::path defaultWalkthroughFolder() {
    fs::path share = installedShare();
    // An empty share must stay empty: joined to "walkthrough" it would count as installed.
    return chosen("VELMORA_WALKTHROUGH", share.empty() ? share : share / "walkthrough", VELMORA_WALKTHROUGH_DIR);
}

}  // namespace velmora
