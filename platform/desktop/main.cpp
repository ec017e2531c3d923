// velmora: the game in a desktop window; with --headless the script runner (or, with --monkey,
// random play); with --demo the walkthrough of every level.
#include <chrono>
#include <iostream>

#include "platform/headless/CommandLine.h"
#include "platform/headless/Demo.h"
#include "platform/headless/Monkey.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/Session.h"

using namespace velmora;

namespace {

int runMonkeyMode(const CommandLine& cl) {
    MonkeyOptions options;
    options.events = cl.monkeyEvents;
    // The seed is optional, so an explicit --seed 0 is kept; the clock is read only when no seed
    // was given.
    options.seed = cl.session.seed ? *cl.session.seed
                                   : uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
    // The monkey replaces the data folder, seed and stored values for each session it opens; the
    // frame size and assets folder pass through as given.
    options.session = cl.session;
    runMonkey(options, std::cout);
    return 0;
}

int runDemoMode(const CommandLine& cl) {
    DemoOptions options;
    options.out = cl.out;
    options.session = cl.session;
    options.session.dataDir.clear();  // a fresh writable folder, as a new player has
    // Without --seed the demo uses 1 and not the clock, so repeated demos start from the same
    // seed.
    if (!options.session.seed) options.session.seed = 1;
    DemoResult r = runDemo(options, std::cout);
    if (r.status != 0) {
        std::cerr << "velmora: demo stopped: " << r.error << "\n";
        return r.status;
    }
    for (auto& shot : r.shots) std::cout << "screenshot: " << shot.string() << "\n";
    if (!r.contactSheet.empty()) std::cout << "contact sheet: " << r.contactSheet.string() << "\n";
    // A walkthrough folder without level scripts still ends with status 0, so this line is what
    // tells the user that nothing was played.
    if (r.shots.empty()) std::cout << "no walkthrough scripts found\n";
    for (auto& name : r.missing) std::cout << "missing content: " << name << "\n";
    return 0;
}

}  // namespace

int runWindow(const CommandLine& cl);

int main(int argc, char** argv) {
    std::string error;
    auto cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::cerr << "velmora: " << error << "\n" << kUsage;
        return 2;
    }
    if (cl->help) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    if (cl->version) {
        std::cout << kVersion;
        return 0;
    }
    // Checked after --help and --version, which therefore work even when the assets folder is
    // absent. A bad path exits with 2, as a bad option does.
    if (std::string wrong = checkPaths(*cl); !wrong.empty()) {
        std::cerr << "velmora: " << wrong << "\n";
        return 2;
    }
    switch (cl->mode) {
        case CommandLine::Mode::Headless: return runScriptFromCommandLine(*cl, std::cin, std::cout, std::cerr);
        case CommandLine::Mode::Monkey: return runMonkeyMode(*cl);
        case CommandLine::Mode::Demo:
            // The demo is the one mode that runs both ways, so --headless is looked at again here.
            if (cl->headless) return runDemoMode(*cl);
            return runWindow(*cl);
        case CommandLine::Mode::Window: return runWindow(*cl);
    }
    return 0;
}
