#pragma once
// Plays an input script against a Session: one command a line, '#' starts a comment.
//   wait S | down X Y | move X Y | up X Y | tap X Y | drag X1 Y1 X2 Y2 [N] | key back
//   background | foreground | shot FILE | dump | quit
// Coordinates are window coordinates in the 768 x 1024 design space, origin bottom-left.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {

class Session;
struct CommandLine;

// One line of a script, read but not run.
struct ScriptCommand {
    enum class Kind { None, Wait, Down, Move, Up, Tap, Drag, Back, Background, Foreground, Shot, Dump, Quit };
    Kind kind = Kind::None;  // None: a blank or comment line
    std::vector<double> numbers;
    int dragMoves = 10;
    std::string file;  // shot
};

// The longest wait a line may ask for, in seconds of virtual time (a day).
inline constexpr double kMaxWaitSeconds = 86400;

// Reads one line; false with the reason in `error` when it is malformed. Tokens quoted in a
// reason are cut to a readable length.
bool parseScriptLine(const std::string& line, ScriptCommand& command, std::string& error);

struct ScriptResult {
    // 0: the script ended, said quit, or the game ended itself; 2: a malformed line or a script
    // that could not be read.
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
    // Runs one command that was read already; false ends the run (quit, the game's end, or a shot
    // that could not be written, said in `error`).
    bool execute(const ScriptCommand& command, std::string& error);

private:
    Session& session_;
    std::ostream& out_;
};

// velmora --headless: the script of the command line (a file, or standard input for "-") against a
// new session; the dumps go to `out`, what went wrong to `err`. The exit status.
int runScriptFromCommandLine(const CommandLine& cl, std::istream& stdinScript, std::ostream& out, std::ostream& err);

}  // namespace velmora
