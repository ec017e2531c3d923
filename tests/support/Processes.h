#pragma once
// Running other programs from a test: the game's own executable, the installer, validators. No
// shell is involved; arguments go as they are.
#include <fcntl.h>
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

extern char** environ;

namespace velmora::test {

inline bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

struct RunOptions {
    std::filesystem::path workingFolder;  // empty: the test's own
    std::filesystem::path output;         // standard output and error go here; empty: inherited
};

// Runs argv and returns its exit status; -1 when it had to be stopped after `limit`, -2 when it
// could not be started.
inline int runFor(std::vector<std::string> args, std::chrono::seconds limit, const RunOptions& options = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    if (!options.output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -2;
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The program under a virtual X server of the given screen (`-screen 0 WxHxD`), for the desktop
// window. The suite runs with SDL's dummy video driver, which the window must not inherit (it would
// open on no screen at all); xvfb-run's search for a free display races when two such tests start
// servers at once, so each test process starts its search at a number of its own. Under the
// sanitizers the leak check is off for the window: the GL driver that its renderer probe loads and
// unloads leaves allocations behind that the checker can name no module for, so no suppression
// reaches them (every headless test still checks the game's own code for leaks). `env` settings
// (NAME=VALUE) go to the program as well.
inline std::vector<std::string> underVirtualX(const char* screen, std::vector<std::string> env = {}) {
    std::vector<std::string> args{"env", "-u", "SDL_VIDEODRIVER", "ASAN_OPTIONS=detect_leaks=0"};
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), {"xvfb-run", "-n", std::to_string(100 + getpid() % 20000), "-a", "-s", screen});
    return args;
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace velmora::test
