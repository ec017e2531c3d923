#pragma once
// Plays an input script against a Session: one command a line, '#' starts a comment.
//   wait S | down X Y | move X Y | up X Y | tap X Y | drag X1 Y1 X2 Y2 [N] | key back
//   background | foreground | shot FILE | dump | quit
// Coordinates are window coordinates in the 768 x 1024 design space, origin bottom-left.
#include <istream>
#include <ostream>
#include <string>

namespace velmora {

class Session;

struct ScriptResult {
    // 0: the script ended, said quit, or the game ended itself; 2: a malformed line.
    int status = 0;
    // "line N: reason" for a malformed line.
    std::string error;
};

class ScriptRunner {
public:
    ScriptRunner(Session& session, std::ostream& out) : session_(session), out_(out) {}
    // Runs the script to its end (or to quit, or to the game's own end).
    ScriptResult run(std::istream& script);
    // Runs one line; false ends the run (quit, the game's end, or an error in `result`).
    bool runLine(const std::string& line, int number, ScriptResult& result);

private:
    Session& session_;
    std::ostream& out_;
};

}  // namespace velmora
