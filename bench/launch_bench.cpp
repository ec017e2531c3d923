// From starting the program to its first frame on the screen: velmora's title screen beside the
// least an SDL program does (bench/trivial/first_frame.cpp), both in the same run. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1300x24" build/velmora-bench --benchmark_filter=Launch
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Seconds from spawning `args` to the line saying its first frame is on the screen (standard
// error); negative, with `error` said, when it never came.
double secondsToFirstFrame(std::vector<std::string> args, std::string& error) {
    int out[2];
    if (pipe(out) != 0) return error = "no pipe", -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env{"VELMORA_FRAME_TIMES=1"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) env.push_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr), envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    std::string said;
    char buffer[4096];
    ssize_t n = 0;
    while (spawned == 0 && seconds < 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) {
        said.append(buffer, size_t(n));
        if (said.find("frame times: the first frame is on the screen") != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    while (read(out[0], buffer, sizeof buffer) > 0) {}  // let it say the rest and end
    close(out[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    if (seconds < 0) error = args[0] + " showed no frame: " + said.substr(0, 300);
    return seconds;
}

void timeLaunches(benchmark::State& state, std::vector<std::string> args) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display: run it under xvfb-run");
        return;
    }
    for (auto _ : state) {
        std::string error;
        const double seconds = secondsToFirstFrame(args, error);
        if (seconds < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

const fs::path kBuild = VELMORA_BINARY_DIR;

}  // namespace

static void BM_LaunchToFirstFrame_Velmora(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("velmora-bench-launch-" + std::to_string(::getpid()));
    timeLaunches(state, {(kBuild / "velmora").string(), "--frames", "1", "--data", data.string()});
    fs::remove_all(data);
}
BENCHMARK(BM_LaunchToFirstFrame_Velmora)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_LaunchToFirstFrame_TrivialSdl(benchmark::State& state) {
    timeLaunches(state, {(kBuild / "velmora-first-frame").string()});
}
BENCHMARK(BM_LaunchToFirstFrame_TrivialSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
