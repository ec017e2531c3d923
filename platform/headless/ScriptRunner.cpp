/*
 * Turns script text into commands and plays them one at a time against a Session. A line is parsed
 * completely before execute sees it, so a malformed one has no effect on the game, though the
 * lines before it have been played. Failure and a normal end both come back as false; the error
 * string tells them apart, since it stays empty for quit and for a game that ended. runLine turns
 * a non-empty error into status 2 with the line number.
 */
#include "platform/headless/ScriptRunner.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/CommandLine.h"
#include "platform/headless/Session.h"

namespace velmora {

namespace {
// Without a '#', find gives npos and substr keeps the whole line. The '#' also cuts inside a
// token: "shot a#b.png" names the file "a". Extraction skips runs of white space, so a carriage
// return at the end of a line is dropped too.
std::vector<std::string> words(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A token as a message quotes it: a long one is cut, so a bad line cannot flood the terminal.
std::string shownToken(const std::string& token) {
    constexpr size_t kMax = 40;
    if (token.size() <= kMax) return "'" + token + "'";
    return "'" + token.substr(0, kMax) + "...' (" + std::to_string(token.size()) + " characters)";
}

// A finite number that a coordinate (a float) can hold.
bool number(const std::string& s, double& v) {
    // from_chars ignores the locale and stops at the first character it cannot use, so p == end is
    // what rejects "12px". It accepts "inf" and "nan", which isfinite turns away. The FLT_MAX
    // bound keeps the later casts to float in range.
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    size_t min, max;  // numbers after the command
};
using K = ScriptCommand::Kind;
constexpr Syntax kNumeric[] = {{"wait", K::Wait, 1, 1}, {"down", K::Down, 2, 2}, {"move", K::Move, 2, 2},
                               {"up", K::Up, 2, 2},     {"tap", K::Tap, 2, 2},   {"drag", K::Drag, 4, 5}};
constexpr Syntax kBare[] = {{"background", K::Background, 0, 0}, {"foreground", K::Foreground, 0, 0},
                            {"dump", K::Dump, 0, 0}, {"quit", K::Quit, 0, 0}};
}  // namespace

bool parseScriptLine(const std::string& line, ScriptCommand& c, std::string& error) {
    // Drops what an earlier line left in a reused command. A blank line then succeeds with kind
    // None, which execute passes over.
    c = ScriptCommand{};
    std::vector<std::string> w = words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];

    for (const Syntax& s : kNumeric) {
        if (cmd != s.name) continue;
        size_t count = w.size() - 1;
        if (count < s.min || count > s.max) {
            std::string want = s.min == s.max ? std::to_string(s.min) : std::to_string(s.min) + " or " + std::to_string(s.max);
            error = "'" + cmd + "' takes " + want + " numbers, got " + std::to_string(count);
            return false;
        }
        for (size_t i = 1; i < w.size(); ++i) {
            double d;
            if (!number(w[i], d)) {
                error = shownToken(w[i]) + " is not a number";
                return false;
            }
            c.numbers.push_back(d);
        }
        if (s.kind == K::Wait && c.numbers[0] < 0) {
            error = "'wait' needs a time of 0 or more seconds";
            return false;
        }
        // The message spells the limit out, so it has to change together with kMaxWaitSeconds.
        if (s.kind == K::Wait && c.numbers[0] > kMaxWaitSeconds) {
            error = "'wait' takes at most 86400 seconds (a day)";
            return false;
        }
        if (s.kind == K::Drag && c.numbers.size() == 5) {
            double n = c.numbers.back();
            // Checked before the cast to int: 2.5 fails the floor test, 0 the lower bound. "drag 0
            // 0 100 0 5" ends with dragMoves 5 and four coordinates in numbers; without the fifth
            // number dragMoves keeps its default of 10.
            if (n < 1 || n != std::floor(n) || n > 100000) {
                error = "'drag' needs a whole number of moves from 1 to 100000";
                return false;
            }
            c.dragMoves = int(n);
            c.numbers.pop_back();
        }
        c.kind = s.kind;
        return true;
    }
    for (const Syntax& s : kBare) {
        if (cmd != s.name) continue;
        if (w.size() != 1) {
            error = "'" + cmd + "' takes nothing";
            return false;
        }
        c.kind = s.kind;
        return true;
    }
    if (cmd == "key") {
        if (w.size() != 2 || w[1] != "back") {
            error = "'key' takes 'back'";
            return false;
        }
        c.kind = K::Back;
        return true;
    }
    if (cmd == "shot") {
        if (w.size() != 2) {
            error = "'shot' takes one file name (without blanks)";
            return false;
        }
        c.kind = K::Shot;
        c.file = w[1];
        return true;
    }
    error = "unknown command " + shownToken(cmd);
    return false;
}

ScriptResult ScriptRunner::run(std::istream& script) {
    ScriptResult result;
    std::string line;
    int n = 1;
    for (; std::getline(script, line); ++n)
        if (!runLine(line, n, result)) return result;
    if (script.bad()) {
        result.status = 2;
        result.error = "line " + std::to_string(n) + ": the script cannot be read further";
    }
    return result;
}

bool ScriptRunner::runLine(const std::string& line, int number, ScriptResult& result) {
    ScriptCommand command;
    std::string error;
    if (parseScriptLine(line, command, error) && execute(command, error)) return true;
    if (!error.empty()) {
        result.status = 2;
        result.error = "line " + std::to_string(number) + ": " + error;
    }
    return false;
}

bool ScriptRunner::execute(const ScriptCommand& c, std::string& error) {
    // Joins numbers i and i + 1, so a drag starts at index 0 and ends at index 2. The parser's
    // count check guarantees these indexes; a command built by hand must bring them itself.
    auto point = [&](size_t i) { return engine::Vec2{float(c.numbers[i]), float(c.numbers[i + 1])}; };
    switch (c.kind) {
        case K::None: return true;
        case K::Wait: session_.advance(c.numbers[0]); break;
        case K::Down: session_.down(point(0)); break;
        case K::Move: session_.move(point(0)); break;
        case K::Up: session_.up(point(0)); break;
        case K::Tap: session_.tap(point(0)); break;
        case K::Drag: session_.drag(point(0), point(2), c.dragMoves); break;
        case K::Back: session_.back(); break;
        case K::Background: session_.background(); break;
        case K::Foreground: session_.foreground(); break;
        case K::Dump:
            // Names from files and the store may hold any bytes: they are printed with U+FFFD.
            out_ << session_.dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
            break;
        case K::Shot:
            if (!session_.screenshot(c.file)) {
                error = "cannot write " + shownToken(c.file);
                return false;
            }
            break;
        case K::Quit: return false;
    }
    // Asked after the command has run, so a game that ends during a wait stops the script before
    // its next line.
    return !session_.ended();
}

int runScriptFromCommandLine(const CommandLine& cl, std::istream& stdinScript, std::ostream& out, std::ostream& err) {
    std::ifstream file;
    std::istream* in = &stdinScript;
    if (cl.script != "-") {
        std::error_code ec;
        // On POSIX systems a folder may open like a file and fail only when read, so it is turned
        // away first. Passing ec keeps a missing path from throwing; the open below reports it.
        if (std::filesystem::is_directory(cl.script, ec)) {
            err << "velmora: the script " << cl.script << " is a folder, not a file\n";
            return 2;
        }
        file.open(cl.script);
        if (!file) {
            err << "velmora: cannot read script " << cl.script << "\n";
            return 2;
        }
        in = &file;
    }
    // Made after the script has opened, so a wrong path is reported without launching the game.
    Session session(cl.session);
    ScriptResult r = ScriptRunner(session, out).run(*in);
    if (r.status != 0) err << r.error << "\n";
    return r.status;
}

}  // namespace velmora
