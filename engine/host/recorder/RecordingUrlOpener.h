#pragma once
// An opener that opens nothing and remembers the addresses, for headless runs and tests.
#include <string>
#include <utility>
#include <vector>

#include "engine/host/UrlOpener.h"

namespace engine {

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const std::string& address) override {
        if (!isAcceptable(address)) return false;
        pending_.push_back(address);
        return true;
    }
    // The addresses opened since the last call.
    std::vector<std::string> takeOpened() { return std::exchange(pending_, {}); }
    const std::vector<std::string>& pendingOpened() const { return pending_; }

private:
    std::vector<std::string> pending_;
};

}  // namespace engine
