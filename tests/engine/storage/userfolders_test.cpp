/*
 * Checks how the writable and pictures folders are worked out from environment variables and the
 * `user-dirs.dirs` file. Scoped overrides set up each situation and put the old values back in
 * reverse order, so nested overrides of one variable unwind correctly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/storage/UserFolders.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets (or with nullptr, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable was not set before, so it is removed again rather than
    // left as an empty string.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(UserFolders, WritableFolderFollowsXdgDataHomeWhenAbsolute) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/here");
        EXPECT_EQ(defaultWritableFolder(), fs::path("/data/here/velmora"));
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnv data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(defaultWritableFolder(), fs::path("/home/player/.local/share/velmora"));
    }
}

TEST(UserFolders, PicturesFolderFromEnvironmentThenUserDirsThenDefault) {
    TempFolder tmp;
    ScopedEnv home("HOME", tmp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    {
        ScopedEnv pictures("XDG_PICTURES_DIR", "/pictures/set");
        EXPECT_EQ(userPicturesFolder(), fs::path("/pictures/set"));
    }
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(userPicturesFolder(), tmp / "Pictures");

    writeFile(tmp / ".config" / "user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // `$HOME` in the file is expanded to the temporary home.
    EXPECT_EQ(userPicturesFolder(), tmp / "Bilder");

    TempFolder otherConfig;
    ScopedEnv configHome("XDG_CONFIG_HOME", otherConfig.path().c_str());
    writeFile(otherConfig / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    // The file under `.config` still exists, but XDG_CONFIG_HOME now points elsewhere and decides
    // which one is read.
    EXPECT_EQ(userPicturesFolder(), fs::path("/srv/photos"));
}
