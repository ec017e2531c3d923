#pragma once
// Runs helper programs (lame, espeak-ng) directly, never through a shell.
#include <string>
#include <vector>

namespace assetgen {

// The program's full path from PATH, or empty when it is not installed.
std::string findProgram(const std::string& name);

// Runs argv[0] with the arguments; returns its exit status (-1 when it could not start) and
// leaves what it printed in `output`.
int runProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace assetgen
