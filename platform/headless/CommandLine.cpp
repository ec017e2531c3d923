/*
 * Turns the program's arguments into one CommandLine, or into a message saying what is wrong, and
 * holds the texts for usage, help and version. Options are read left to right into the result; the
 * mode is settled after the last one, so the order of --headless, --demo and --monkey does not
 * matter. Parsing looks at the text alone. Whether the folders exist is a separate check, which
 * main() makes once it knows that a run is wanted.
 */
#include "platform/headless/CommandLine.h"

#include <charconv>

namespace velmora {

// Also printed to standard error after a bad option, so it stays short; the details of each option
// belong in kHelp.
const char* const kUsage =
    "usage: velmora [--frame WxH] [--data DIR] [--assets DIR] [--seed N] [--store KEY=VALUE]... [--frames N]\n"
    "       velmora --headless [--frame WxH] [--data DIR] [--assets DIR] [--seed N] [--store KEY=VALUE]...\n"
    "               [--script FILE|-]\n"
    "       velmora --headless --monkey N [--seed S] [--frame WxH] [--assets DIR]\n"
    "       velmora --demo [--headless] [--out DIR] [--assets DIR] [--seed N]\n"
    "       velmora --help | --version\n";

const char* const kHelp =
    "\n"
    "Velmora prepares a bride and a groom for their wedding in 21 short levels. With no option it\n"
    "opens the game in a window: the mouse is the finger, Escape or Backspace is Back, F11 switches\n"
    "full screen on and off.\n"
    "\n"
    "  --headless         no window: read a script of input and commands (--script), or play\n"
    "                     random input (--monkey), or play the demo (--demo)\n"
    "  --script FILE|-    the script a headless run plays (- is standard input, the default), one\n"
    "                     command a line on a 60 Hz clock, in design points (768 x 1024, origin\n"
    "                     bottom-left): wait S, down X Y, move X Y, up X Y, tap X Y,\n"
    "                     drag X1 Y1 X2 Y2 [N], key back, background, foreground, shot FILE,\n"
    "                     dump, quit; # starts a comment\n"
    "  --monkey N         with --headless: N seeded random touches, drags, Back keys and trips to\n"
    "                     the background over every screen; prints the seed and the last events\n"
    "                     when something fails\n"
    "  --demo             plays every level in map order from a fresh start, a screenshot at each\n"
    "                     level's end and a contact sheet of them all (in a window unless\n"
    "                     --headless)\n"
    "  --out DIR          where the demo puts its pictures (default: demo)\n"
    "  --frame WxH        the game's frame in pixels (default 768x1024; 1125x2436 is a tall phone)\n"
    "  --data DIR         the folder for progress and saved pictures (default: the window uses\n"
    "                     $XDG_DATA_HOME/velmora or ~/.local/share/velmora; a headless run a\n"
    "                     fresh temporary folder)\n"
    "  --assets DIR       the game's content (default: VELMORA_ASSETS if set, else the content\n"
    "                     installed beside the program)\n"
    "  --seed N           seeds the game's random numbers, so a run can be played again exactly\n"
    "                     (default: from the clock; the monkey prints the seed it used)\n"
    "  --store KEY=VALUE  sets a stored value before the start (an integer, true or false), such\n"
    "                     as --store UnlockLevel=21 to open every level; may be repeated\n"
    "  --frames N         closes the window after N frames (0, the default, runs until closed)\n"
    "  --help, -h         this text\n"
    "  --version          the version\n"
    "\n"
    "VELMORA_FRAME_TIMES=1 prints frame times when the window closes; VELMORA_THREADS sets how many\n"
    "threads compose a frame; VELMORA_PICTURE_STORE_MB caps the decoded pictures kept (128).\n";

// VELMORA_VERSION must be defined by the build as a string literal, since it is joined to its
// neighbours at compile time.
const char* const kVersion = "velmora " VELMORA_VERSION "\n";

namespace {
template <class T>
bool parseNumber(const std::string& s, T& v) {
    // The whole string must be the number: "12" passes, while "", "12x", " 12" and "+12" fail. A
    // value too large for T fails too, as does "-1" for an unsigned T. On failure v keeps what it
    // held.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    cl.session.seed.reset();  // a player's run is seeded from the clock
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves the loop's own index past it, so
        // it is not read again as an option. It is taken whatever it looks like, which lets
        // "--script -" work. When there is none, the error is already set and the caller only has
        // to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") cl.headless = true;
        else if (a == "--demo") cl.mode = CommandLine::Mode::Demo;
        else if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--version") cl.version = true;
        else if (a == "--frame") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            // The missing "x" is tested first, because the substr calls need a real position.
            // "1125x2436" gives 1125 and 2436; "10x20x30" fails, as "20x30" is not a number. Both
            // sides must lie between 1 and 16384.
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w <= 0 ||
                h <= 0 || w > 16384 || h > 16384) {
                error = "--frame takes WIDTHxHEIGHT in pixels, like 1125x2436";
                return std::nullopt;
            }
            cl.session.frame = {float(w), float(h)};
        } else if (a == "--data") {
            if (!value(v)) return std::nullopt;
            cl.session.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            cl.session.assets = v;
        } else if (a == "--out") {
            if (!value(v)) return std::nullopt;
            cl.out = v;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--seed") {
            uint32_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, seed)) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            // Setting the optional, even to 0, is what tells later code that the user chose a
            // seed.
            cl.session.seed = seed;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, cl.frames) || cl.frames < 0) {
                error = "--frames takes a whole number";
                return std::nullopt;
            }
        } else if (a == "--monkey") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, cl.monkeyEvents) || cl.monkeyEvents < 1) {
                error = "--monkey takes a number of events from 1";
                return std::nullopt;
            }
        } else if (a == "--store") {
            if (!value(v)) return std::nullopt;
            auto eq = v.find('=');
            // The split is at the first "=", so "UnlockLevel=21" gives the key "UnlockLevel" and
            // the value "21". Without an "=" the whole text lands in key, and the check below
            // refuses it.
            std::string key = v.substr(0, eq), val = eq == std::string::npos ? "" : v.substr(eq + 1);
            int n = 0;
            if (eq == std::string::npos || key.empty()) {
                error = "--store takes KEY=VALUE";
                return std::nullopt;
            }
            // The words true and false are stored as a bool and not as 1 or 0. An empty value, as
            // in "KEY=", is no integer and ends in the error. A repeated key is added again, after
            // the earlier one.
            if (val == "true" || val == "false") cl.session.store.push_back({key, val == "true"});
            else if (parseNumber(val, n)) cl.session.store.push_back({key, n});
            else {
                error = "--store " + key + ": the value must be an integer, true or false";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // The demo keeps its mode with or without --headless; otherwise --headless picks the monkey if
    // an event count was given, and the script runner if not.
    if (cl.mode != CommandLine::Mode::Demo && cl.headless)
        cl.mode = cl.monkeyEvents > 0 ? CommandLine::Mode::Monkey : CommandLine::Mode::Headless;
    // A count is left over here when --headless is absent or when --demo took the mode; both are
    // refused rather than the monkey being dropped in silence.
    if (cl.monkeyEvents > 0 && cl.mode != CommandLine::Mode::Monkey) {
        error = "--monkey goes with --headless";
        return std::nullopt;
    }
    return cl;
}

std::string checkPaths(const CommandLine& cl) {
    namespace fs = std::filesystem;
    // With an error code these calls answer false instead of throwing when a path cannot be
    // examined. For --data that means it passes; for --assets it means the folder is refused.
    std::error_code ec;
    const fs::path& data = cl.session.dataDir;
    if (!data.empty() && fs::exists(data, ec) && !fs::is_directory(data, ec))
        return "--data " + data.string() + " is a file, not a folder";
    if (!fs::is_directory(cl.session.assets, ec)) return "--assets " + cl.session.assets.string() + " is not a folder";
    return {};
}

}  // namespace velmora
