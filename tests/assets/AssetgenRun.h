/*
 * Starts the generator as a child process, collects what it prints through a pipe, and turns its
 * listing and the pictures' headers into values that tests can compare. The run is synchronous: it
 * returns once the output has ended and the child has been waited for. The listing parser takes
 * text such as a run's output, and the header reader takes a file's bytes already in memory, so
 * neither touches the disk.
 */
#pragma once
// Runs the asset generator as the build does, and reads what it made.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::test {

struct GeneratorRun {
    // Stays -1 when the pipe or the start fails, or when the child ends by a signal and not by an
    // exit.
    int status = -1;
    std::string output;  // standard output and standard error together
};

// `path`, when given, replaces PATH for the run (to hide lame or espeak-ng).
inline GeneratorRun runGenerator(const std::vector<std::string>& args, const std::string* path = nullptr) {
    std::vector<std::string> argv = {VELMORA_BINARY_DIR "/velmora-assetgen"};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, which must not change or grow until the spawn
    // is done.
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!path || std::string(*e).rfind("PATH=", 0) != 0) env.push_back(*e);
    if (path) env.push_back("PATH=" + *path);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    GeneratorRun run;
    int ends[2];
    if (pipe(ends) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    pid_t pid = 0;
    // posix_spawn takes the program's path as given and does not search PATH, so the generator
    // starts even when PATH is replaced.
    const int started = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargs.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go first, or the read loop would never see the end
    // of the output. Reading before waitpid matters too: a child facing a full pipe could not
    // exit.
    close(ends[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(got));
    close(ends[0]);
    int status = 0;
    if (started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// One line of `velmora-assetgen --list`.
struct Listed {
    std::string folder, name, role;
    int width = 0, height = 0;  // 0 when the manifest gives no size
};

inline std::vector<Listed> parseListing(const std::string& text) {
    std::vector<Listed> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cols;
        std::string col;
        std::istringstream in(line);
        while (std::getline(in, col, '\t')) cols.push_back(col);
        if (cols.size() != 4) continue;
        Listed l{cols[0], cols[1], cols[2]};
        if (cols[3] != "-") std::sscanf(cols[3].c_str(), "%dx%d", &l.width, &l.height);
        out.push_back(l);
    }
    return out;
}

// Width and height from a PNG or JPEG header; false for anything else.
inline bool headerSize(const std::string& b, int& w, int& h) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    auto u = [&](size_t i) { return unsigned(static_cast<unsigned char>(b[i])); };
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
        w = int(u(16) << 24 | u(17) << 16 | u(18) << 8 | u(19));
        h = int(u(20) << 24 | u(21) << 16 | u(22) << 8 | u(23));
        return true;
    }
    if (b.size() < 4 || u(0) != 0xFF || u(1) != 0xD8) return false;
    for (size_t i = 2; i + 9 < b.size();) {
        if (u(i) != 0xFF) return false;
        const unsigned m = u(i + 1);
        // The frame headers that carry the size are C0 to CF, except C4, C8 and CC, which mark
        // other things. Height comes before width in them.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            h = int(u(i + 5) << 8 | u(i + 6));
            w = int(u(i + 7) << 8 | u(i + 8));
            return true;
        }
        // The segment's length counts its own two bytes but not the two of the marker: a length of
        // 16 moves i on by 18.
        i += 2 + (u(i + 2) << 8 | u(i + 3));
    }
    return false;
}

}  // namespace velmora::test
