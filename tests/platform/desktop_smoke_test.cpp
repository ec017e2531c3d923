// The desktop window opens under a virtual X server, runs a few frames and closes cleanly.
// Runs only where xvfb-run is installed and the velmora program has been built.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

using velmora::test::onPath;
using velmora::test::runFor;
using velmora::test::underVirtualX;
using velmora::test::operator+;

TEST(DesktopSmoke, WindowOpensRunsFramesAndCloses) {
    if (!onPath("xvfb-run") || !onPath("env")) GTEST_SKIP() << "xvfb-run is not installed";
    std::filesystem::path program = std::filesystem::path(VELMORA_BINARY_DIR) / "velmora";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    TempFolder data;
    for (const char* frame : {"768x1024", "1125x2436"}) {
        SCOPED_TRACE(frame);
        int status = runFor(underVirtualX("-screen 0 1280x800x24") +
                                std::vector<std::string>{program.string(), "--frames", "30", "--frame", frame, "--data",
                                                         data.path().string()},
                            std::chrono::seconds(60));
        EXPECT_EQ(status, 0);
    }
}

TEST(DesktopSmoke, SaysHowFramesReachTheScreenAndPrintsFrameTimes) {
    if (!onPath("xvfb-run") || !onPath("env")) GTEST_SKIP() << "xvfb-run is not installed";
    std::filesystem::path program = std::filesystem::path(VELMORA_BINARY_DIR) / "velmora";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    TempFolder data;
    struct Case {
        const char* screen;
        const char* how;  // what the window says it does with the frames
    };
    // A screen with room for the frame pixel for pixel, and one where the frame is shrunk to fit.
    for (const Case& c : {Case{"-screen 0 1280x1300x24", "copied into the window's surface"},
                          Case{"-screen 0 1280x800x24", "stretched"}}) {
        SCOPED_TRACE(c.screen);
        int status = runFor(underVirtualX(c.screen, {"VELMORA_FRAME_TIMES=1"}) +
                                std::vector<std::string>{program.string(), "--frames", "40", "--data",
                                                         data.path().string()},
                            std::chrono::seconds(60), {.output = data / "output.txt"});
        EXPECT_EQ(status, 0);
        std::string output = readFile(data / "output.txt");
        EXPECT_NE(output.find(std::string("velmora: frames are ") + c.how), std::string::npos) << output;
        EXPECT_NE(output.find("frame times (whole run): 40 frames"), std::string::npos) << output;
    }
}
