#pragma once
// What every fuzz target shares. A target is one function, LLVMFuzzerTestOneInput, that feeds one
// input to a parser of outside data and checks what the parser promises of its result. It is built
// two ways: with libFuzzer (the fuzz preset, clang), and with replay.cpp, which runs the files of a
// corpus through it once, so that every build's tests cover the corpora.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A promise of the parser that the input broke: a finding, reported as a crash.
#define FUZZ_CHECK(condition)                                                                 \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: the parser broke its promise: %s\n", __FILE__, __LINE__, \
                         #condition);                                                         \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

}  // namespace fuzz
