#pragma once
// The host on a desktop computer. Sharing a picture copies it from the writable folder into the
// user's pictures and shows it; the rate page opens in the browser. Both go through the opener.
#include <filesystem>
#include <string>

#include "engine/host/HostBridge.h"
#include "engine/host/UrlOpener.h"
#include "engine/storage/UserFolders.h"

namespace engine {

class DesktopHost : public HostBridge {
public:
    // writableFolder: where the game saves its pictures. picturesFolder: where shared pictures are
    // copied (made when first needed). rateUrl: the page openRatePage shows.
    DesktopHost(std::filesystem::path writableFolder, UrlOpener& opener,
                std::filesystem::path picturesFolder = userPicturesFolder() / "Velmora",
                std::string rateUrl = VELMORA_RATE_URL);

    // Provides kSaveImageMethod and kOpenRatePageMethod, whatever the class name.
    HostMethod findStaticMethod(const std::string& className, const std::string& method,
                                const std::string& signature) override;
    UrlOpener& urlOpener() override { return opener_; }

    // Copies the writable folder's picture of that bare name into the pictures folder under a
    // time-stamped name ("Ornavelle-20250314-093005.png") and opens the copy. Returns the copy,
    // empty when the name is not a bare name or there is no such picture.
    std::filesystem::path saveImage(const std::string& name);
    bool openRatePage() { return opener_.open(rateUrl_); }

private:
    std::filesystem::path writable_, pictures_;
    UrlOpener& opener_;
    std::string rateUrl_;
};

}  // namespace engine
