#pragma once
// A host that performs nothing and logs every call, for headless runs and tests. Its addresses go
// to a recording opener.
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/host/recorder/RecordingUrlOpener.h"

namespace engine {

struct HostCall {
    std::string className, method, signature;
    std::optional<std::string> argument;

    bool operator==(const HostCall&) const = default;
};

class RecorderHost : public HostBridge {
public:
    // Answers lookups of these methods on any class; by default those the desktop host provides.
    explicit RecorderHost(const std::vector<HostMethodName>& provided = {kSaveImageMethod, kOpenRatePageMethod});

    // The method calls into this host, which must outlive it.
    HostMethod findStaticMethod(const std::string& className, const std::string& method,
                                const std::string& signature) override;
    UrlOpener& urlOpener() override { return urls_; }
    RecordingUrlOpener& urls() { return urls_; }

    // The calls made since the last call.
    std::vector<HostCall> takeCalls();
    const std::vector<HostCall>& pendingCalls() const { return pending_; }

private:
    std::vector<std::pair<std::string, std::string>> provided_;  // name, signature
    std::vector<HostCall> pending_;
    RecordingUrlOpener urls_;
};

}  // namespace engine
