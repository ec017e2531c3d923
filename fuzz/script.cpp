// The runner's script language: every line of the input is read as a command.
#include <cmath>
#include <sstream>

#include "fuzz/FuzzTarget.h"
#include "platform/headless/ScriptRunner.h"

using velmora::ScriptCommand;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(fuzz::text(data, size));
    for (std::string line; std::getline(in, line);) {
        ScriptCommand c;
        std::string error;
        if (!velmora::parseScriptLine(line, c, error)) {
            // A reason, and one that never echoes a long token whole.
            FUZZ_CHECK(!error.empty() && error.size() < 200);
            continue;
        }
        FUZZ_CHECK(error.empty());
        for (double v : c.numbers) FUZZ_CHECK(std::isfinite(v) && std::isfinite(float(v)));
        if (c.kind == ScriptCommand::Kind::Wait) FUZZ_CHECK(c.numbers[0] >= 0 && c.numbers[0] <= velmora::kMaxWaitSeconds);
        if (c.kind == ScriptCommand::Kind::Drag) FUZZ_CHECK(c.numbers.size() == 4 && c.dragMoves >= 1);
    }
    return 0;
}
