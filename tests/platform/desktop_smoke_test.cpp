// The desktop window opens under a virtual X server, runs a few frames and closes cleanly.
// Runs only where xvfb-run is installed and the velmora program has been built.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs argv (no shell) and returns its exit status; -1 when it had to be stopped after `limit`.
int runFor(std::vector<std::string> args, std::chrono::seconds limit) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -2;
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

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
