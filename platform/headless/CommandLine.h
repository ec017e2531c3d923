#pragma once
// velmora [--frame WxH] [--data DIR] [--assets DIR] [--seed N] [--store KEY=VALUE]... [--frames N]
// velmora --headless [same options] [--script FILE|-]
// velmora --headless --monkey N [--seed S] [--frame WxH] [--assets DIR]
// velmora --demo [--headless] [--out DIR] [--assets DIR] [--seed N]
// velmora --help | --version
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/Session.h"

namespace velmora {

struct CommandLine {
    enum class Mode { Window, Headless, Monkey, Demo } mode = Mode::Window;
    bool headless = false;
    SessionOptions session;
    std::string script = "-";
    std::filesystem::path out = "demo";
    // Window: close after this many frames (a smoke test); 0 runs until closed.
    int frames = 0;
    // Monkey: how many random events to play.
    long monkeyEvents = 0;
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad option returns nothing and says why in `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
extern const char* const kUsage;
// What each option does, printed after kUsage by --help.
extern const char* const kHelp;
// "velmora X.Y.Z" and a new line.
extern const char* const kVersion;

// The folders named on the command line, checked before a run: --data must not name a file (a
// folder that is not there yet is made, or the game plays on in memory), --assets must be a folder.
// Empty when both are fine, else what is wrong.
std::string checkPaths(const CommandLine& cl);

}  // namespace velmora
