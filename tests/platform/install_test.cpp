// Installed like a desktop game: `cmake --install` puts the program, its content, the desktop entry,
// the icons and the AppStream metadata under a prefix, and the installed program, started from any
// other folder, finds its content from its own place; its desktop entry's command line opens it in a
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velmora::test::onPath;
using velmora::test::RunOptions;
using velmora::test::runFor;
using velmora::test::underVirtualX;
using velmora::test::operator+;

namespace {
std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The last line of the runner's output that is a dump.
nlohmann::json lastDump(const std::string& output) {
    std::istringstream lines(output);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{') last = line;
    return nlohmann::json::parse(last, nullptr, false);
}
}  // namespace

TEST(Install, TheInstalledGamePlaysFromAnyFolderWithItsOwnContent) {
    if (!onPath("cmake")) GTEST_SKIP() << "cmake is not on the PATH";
    TempFolder prefix, elsewhere;
    ASSERT_EQ(runFor({"cmake", "--install", VELMORA_BINARY_DIR, "--prefix", prefix.path().string()}, 120s,
                     {.output = elsewhere / "install.log"}),
              0)
        << read(elsewhere / "install.log");

    const fs::path p = prefix.path();
    for (const char* file : {"bin/velmora", "share/velmora/MainScreen/MainBG.jpg", "share/velmora/Resources/arial.ttf",
                             "share/velmora/walkthrough/start.txt", "share/applications/velmora.desktop",
                             "share/icons/hicolor/48x48/apps/velmora.png", "share/icons/hicolor/512x512/apps/velmora.png",
                             "share/metainfo/io.github.velmora.Velmora.metainfo.xml"})
        if (!fs::exists(p / file)) ADD_FAILURE() << file << " is missing";
    EXPECT_FALSE(fs::exists(p / "share/velmora/.stamps"));  // the generator's own bookkeeping stays home

    // From another folder, with nothing pointing at the build: title screen, Play, the map.
    {
        std::ofstream script(elsewhere / "play.txt");
        script << read(fs::path(VELMORA_SOURCE_DIR) / "walkthrough/start.txt") << "dump\n";
    }
    unsetenv("VELMORA_ASSETS");
    RunOptions run{.workingFolder = elsewhere.path(), .output = elsewhere / "out.txt"};
    ASSERT_EQ(runFor({(p / "bin/velmora").string(), "--headless", "--data", (elsewhere / "data").string(), "--script",
                      "play.txt"},
                     60s, run),
              0)
        << read(elsewhere / "out.txt");
    nlohmann::json dump = lastDump(read(elsewhere / "out.txt"));
    ASSERT_TRUE(dump.is_object()) << read(elsewhere / "out.txt");
    EXPECT_EQ(dump["scene"], "LevelScroll");
    EXPECT_EQ(dump["missing"], nlohmann::json::array());
    // It is the installed copy it reads, not the build tree's: spoil the map's picture there.
    std::ofstream(p / "share/velmora/LevelScreen/LevelBG_Map.jpg", std::ios::trunc) << "not a picture";
    ASSERT_EQ(runFor({(p / "bin/velmora").string(), "--headless", "--data", (elsewhere / "data").string(), "--script",
                      "play.txt"},
                     60s, run),
              0);
    EXPECT_EQ(lastDump(read(elsewhere / "out.txt"))["missing"], nlohmann::json::array({"LevelBG_Map.jpg"}));

    // The desktop entry's command line opens the installed game in a window (where there is a
    // virtual X server to open it on), the prefix's bin on the PATH as a desktop puts it there.
    if (onPath("xvfb-run") && onPath("env")) {
        std::istringstream entry(read(p / "share/applications/velmora.desktop"));
        std::vector<std::string> command;
        for (std::string line; std::getline(entry, line);)
            if (line.rfind("Exec=", 0) == 0) {
                std::istringstream words(line.substr(5));
                for (std::string word; words >> word;)
                    if (word.size() != 2 || word[0] != '%') command.push_back(word);  // no field codes
            }
        ASSERT_FALSE(command.empty()) << "the desktop entry has no Exec line";
        const std::string path = "PATH=" + (p / "bin").string() + ":" + std::getenv("PATH");
        command.insert(command.end(), {"--frames", "20", "--data", (elsewhere / "window-data").string()});
        EXPECT_EQ(runFor(underVirtualX("-screen 0 1280x1300x24", {path}) + command, 60s,
                         {.workingFolder = elsewhere.path(), .output = elsewhere / "window.txt"}),
                  0)
            << read(elsewhere / "window.txt");
        EXPECT_NE(read(elsewhere / "window.txt").find("velmora: frames are"), std::string::npos)
            << read(elsewhere / "window.txt");
    }

    // Where a validator is installed, the desktop entry and the metadata pass it.
    if (onPath("desktop-file-validate")) {
        EXPECT_EQ(runFor({"desktop-file-validate", (p / "share/applications/velmora.desktop").string()}, 30s), 0);
    }
    if (onPath("appstreamcli")) {
        EXPECT_EQ(runFor({"appstreamcli", "validate", "--no-net",
                          (p / "share/metainfo/io.github.velmora.Velmora.metainfo.xml").string()},
                         30s),
                  0);
    }
}
