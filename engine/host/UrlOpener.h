#pragma once
// Opening an address (a web address or a file path) with whatever the system uses for it.
#include <string>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the request was handed on. Addresses that are empty, hold a NUL or start with '-'
    // (which an opener would take for an option) are refused.
    virtual bool open(const std::string& address) = 0;

    static bool isAcceptable(const std::string& address);
};

// Starts the opener program with the address as its one argument: fork and exec, never a shell,
// and no waiting for it (it is detached, so it leaves no zombie behind).
class SystemUrlOpener : public UrlOpener {
public:
    // The program named by the environment variable VELMORA_URL_OPENER, else the build's setting of
    // the same name ("xdg-open" by default).
    SystemUrlOpener();
    explicit SystemUrlOpener(std::string program) : program_(std::move(program)) {}

    // False also when the program cannot be found or started.
    bool open(const std::string& address) override;
    const std::string& program() const { return program_; }

private:
    std::string program_;  // a path, or a name looked up in PATH
};

}  // namespace engine
