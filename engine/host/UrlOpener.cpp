#include "engine/host/UrlOpener.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace engine {

namespace {

// The executable for program: itself when it holds a '/', else the first match in PATH.
std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::istringstream folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

}  // namespace

bool UrlOpener::isAcceptable(const std::string& address) {
    return !address.empty() && address[0] != '-' && address.find('\0') == std::string::npos;
}

SystemUrlOpener::SystemUrlOpener() {
    const char* chosen = std::getenv("VELMORA_URL_OPENER");
    program_ = chosen && *chosen ? chosen : VELMORA_URL_OPENER;
}

bool SystemUrlOpener::open(const std::string& address) {
    if (!isAcceptable(address)) return false;
    std::string executable = findProgram(program_);
    if (executable.empty()) {
        std::fprintf(stderr, "Cannot open %s: no program \"%s\"\n", address.c_str(), program_.c_str());
        return false;
    }
    // Everything the children need is made before fork: after it only async-signal-safe calls.
    std::string arg0 = program_, arg1 = address;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    int report[2];  // the grandchild writes errno here if exec fails; closes on a good exec
    if (pipe2(report, O_CLOEXEC) != 0) return false;

    pid_t child = fork();
    if (child == 0) {
        // The middle process exits at once, so the opener is adopted by init and never our zombie.
        pid_t opener = fork();
        if (opener == 0) {
            setsid();  // not killed with the game by a terminal's Ctrl-C
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGPIPE, SIG_DFL);
            close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);  // the game's files stay the game's
            execve(executable.c_str(), argv, environ);
            int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got > 0) std::fprintf(stderr, "Cannot start %s: %s\n", executable.c_str(), std::strerror(error));
    return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
