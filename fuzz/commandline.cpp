// The command line: the input is its arguments, separated by NUL bytes.
#include "fuzz/FuzzTarget.h"
#include "platform/headless/CommandLine.h"

// Splits the input into arguments, parses them and checks the outcome: a refusal must carry a
// message, and an accepted line must hold values within their limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string all = fuzz::text(data, size);
    // With <= an empty input gives one empty argument, and "a" followed by NUL gives "a" and "".
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    auto cl = velmora::parseCommandLine(args, error);
    if (!cl) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(cl->session.frame.width >= 1 && cl->session.frame.height >= 1);
    FUZZ_CHECK(cl->frames >= 0);
    FUZZ_CHECK(cl->monkeyEvents == 0 || cl->mode == velmora::CommandLine::Mode::Monkey);
    return 0;
}
