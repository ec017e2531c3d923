/*
 * Lets callers find two methods by name and signature: one copies a saved picture into the
 * pictures folder and opens the copy, the other opens the rate page. Each lookup returns a
 * callable that captures this host, so the host must outlive it. The opener is held by reference
 * and must outlive the host in turn.
 */
#include "engine/host/desktop/DesktopHost.h"

#include <cstdio>
#include <ctime>

#include "engine/storage/FileSearch.h"

namespace engine {

DesktopHost::DesktopHost(std::filesystem::path writableFolder, UrlOpener& opener,
                         std::filesystem::path picturesFolder, std::string rateUrl)
    : writable_(std::move(writableFolder)),
      pictures_(std::move(picturesFolder)),
      opener_(opener),
      rateUrl_(std::move(rateUrl)) {}

HostMethod DesktopHost::findStaticMethod(const std::string&, const std::string& method,
                                         const std::string& signature) {
    if (method == kSaveImageMethod.name && signature == kSaveImageMethod.signature)
        return HostMethod([this](const auto& name) {
            // A call without an argument does nothing.
            if (name) saveImage(*name);
        });
    if (method == kOpenRatePageMethod.name && signature == kOpenRatePageMethod.signature)
        return HostMethod([this](const auto&) { openRatePage(); });
    return {};
}

std::filesystem::path DesktopHost::saveImage(const std::string& name) {
    std::error_code ec;
    auto source = writable_ / name;
    if (!FileSearch::isBareName(name) || !std::filesystem::is_regular_file(source, ec)) {
        std::fprintf(stderr, "Nothing to share: no picture \"%s\" in %s\n", name.c_str(), writable_.c_str());
        return {};
    }
    auto folder = std::filesystem::absolute(pictures_, ec);
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file(name);
    std::string base = file.stem().string() + "-" + fileTimestamp();
    auto target = folder / (base + file.extension().string());
    // Never over an earlier picture: a second share within the same second gets "-2", and so on.
    for (int n = 2; !std::filesystem::copy_file(source, target, ec); ++n) {
        // Only a name clash is worth another try; other errors end the loop at once, and clashes
        // end it after "-100".
        if (ec != std::errc::file_exists || n > 100) {
            std::fprintf(stderr, "Cannot copy %s to %s: %s\n", source.c_str(), target.c_str(), ec.message().c_str());
            return {};
        }
        target = folder / (base + "-" + std::to_string(n) + file.extension().string());
    }
    // The opener's answer is not looked at: the copy exists and is returned either way.
    opener_.open(target.string());
    return target;
}

}  // namespace engine
