/*
 * Finds a program and runs it to its end, gathering its standard output and error through one
 * pipe. The caller is blocked meanwhile. posix_spawn does not search PATH, so argv[0] should be a
 * path such as findProgram returns.
 */
#include "Process.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace assetgen {

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // After the last colon find returns npos, which min turns into the end of the text; start
        // then passes the end and stops the loop.
        const size_t end = std::min(dirs.size(), dirs.find(':', start));
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string full = dir + "/" + name;
            // Directories can carry the execute permission too, hence the second test.
            if (access(full.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(full)) return full;
        }
        start = end + 1;
    }
    return {};
}

int runProgram(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    int pipeEnds[2];
    if (argv.empty() || pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept this end open, the read loop would never see the end of the output.
    close(pipeEnds[1]);
    if (started != 0) {
        close(pipeEnds[0]);
        output = "cannot start " + argv[0];
        return -1;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Beyond the limit output is dropped but still read, or the child would block on a full
        // pipe.
        if (output.size() < 65536) output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace assetgen
