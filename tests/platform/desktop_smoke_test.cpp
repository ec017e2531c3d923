// The desktop window opens under a virtual X server, runs a few frames and closes cleanly.
// Runs only where xvfb-run is installed and the velmora program has been built.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

using velmora::test::onPath;
using velmora::test::runFor;

TEST(DesktopSmoke, WindowOpensRunsFramesAndCloses) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::filesystem::path program = std::filesystem::path(VELMORA_BINARY_DIR) / "velmora";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    TempFolder data;
    for (const char* frame : {"768x1024", "1125x2436"}) {
        SCOPED_TRACE(frame);
        int status = runFor({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", program.string(), "--frames", "30",
                             "--frame", frame, "--data", data.path().string()},
                            std::chrono::seconds(60));
        EXPECT_EQ(status, 0);
    }
}
