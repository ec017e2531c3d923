/*
 * Reads a script line by line and turns each line into a call on the session. runLine() returns
 * whether to go on. A bad line stops the run with status 2 and its line number, while quit or the
 * end of the session stops it with status 0. The commands that take only numbers are checked
 * against one table, the rest one by one.
 */
#include "platform/headless/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/headless/Session.h"

namespace velmora {

namespace {
// Everything from the first '#' is dropped, and words are split at blanks, so a file name can
// contain neither.
std::vector<std::string> words(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// from_chars also reads "inf" and "nan", which would upset times and positions, hence the check
// for a finite value.
bool number(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && std::isfinite(v);
}

struct Arity {
    const char* name;
    size_t min, max;  // numbers after the command
};
// The optional fifth number of drag is its count of moves. In runLine() drag is the final else, so
// a command added here needs a branch of its own before that.
constexpr Arity kNumeric[] = {{"wait", 1, 1}, {"down", 2, 2}, {"move", 2, 2}, {"up", 2, 2},
                              {"tap", 2, 2},  {"drag", 4, 5}};
}  // namespace

ScriptResult ScriptRunner::run(std::istream& script) {
    ScriptResult result;
    std::string line;
    for (int n = 1; std::getline(script, line); ++n)
        if (!runLine(line, n, result)) break;
    return result;
}

bool ScriptRunner::runLine(const std::string& line, int number_, ScriptResult& result) {
    auto fail = [&](const std::string& why) {
        result.status = 2;
        result.error = "line " + std::to_string(number_) + ": " + why;
        return false;
    };
    std::vector<std::string> w = words(line);
    // Blank and comment lines do nothing but are still counted, so the numbers in error messages
    // match the script.
    if (w.empty()) return true;
    const std::string& cmd = w[0];

    for (const Arity& a : kNumeric) {
        if (cmd != a.name) continue;
        size_t count = w.size() - 1;
        if (count < a.min || count > a.max) {
            std::string want = a.min == a.max ? std::to_string(a.min) : std::to_string(a.min) + " or " + std::to_string(a.max);
            return fail("'" + cmd + "' takes " + want + " numbers, got " + std::to_string(count));
        }
        std::vector<double> v;
        for (size_t i = 1; i < w.size(); ++i) {
            double d;
            if (!number(w[i], d)) return fail("'" + w[i] + "' is not a number");
            v.push_back(d);
        }
        // The first two numbers are the point; wait has only one and leaves it unused.
        engine::Vec2 p = v.size() >= 2 ? engine::Vec2{float(v[0]), float(v[1])} : engine::Vec2{};
        if (cmd == "wait") {
            if (v[0] < 0) return fail("'wait' needs a time of 0 or more seconds");
            session_.advance(v[0]);
        } else if (cmd == "down") session_.down(p);
        else if (cmd == "move") session_.move(p);
        else if (cmd == "up") session_.up(p);
        else if (cmd == "tap") session_.tap(p);
        else {
            int steps = 10;
            if (v.size() == 5) {
                // All checks come before the cast: 0, 2.5 and 100001 are refused, so the value
                // fits an int exactly.
                if (v[4] < 1 || v[4] != std::floor(v[4]) || v[4] > 100000) return fail("'drag' needs a whole number of moves from 1");
                steps = int(v[4]);
            }
            session_.drag(p, {float(v[2]), float(v[3])}, steps);
        }
        // An input or a wait can end the game; the lines after it are then skipped without an
        // error.
        return !session_.ended();
    }

    if (cmd == "key") {
        if (w.size() != 2 || w[1] != "back") return fail("'key' takes 'back'");
        session_.back();
    } else if (cmd == "background" || cmd == "foreground" || cmd == "dump" || cmd == "quit") {
        if (w.size() != 1) return fail("'" + cmd + "' takes nothing");
        // Stops the script without going through fail(), so the status stays 0.
        if (cmd == "quit") return false;
        if (cmd == "background") session_.background();
        else if (cmd == "foreground") session_.foreground();
        else out_ << session_.dump().dump() << '\n' << std::flush;
    } else if (cmd == "shot") {
        if (w.size() != 2) return fail("'shot' takes one file name (without blanks)");
        if (!session_.screenshot(w[1])) return fail("cannot write '" + w[1] + "'");
    } else {
        return fail("unknown command '" + cmd + "'");
    }
    return !session_.ended();
}

}  // namespace velmora
