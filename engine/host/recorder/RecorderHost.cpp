/*
 * Answers lookups from a fixed list of name and signature pairs with callables that only append to
 * a pending list, which takeCalls hands over and empties.
 */
#include "engine/host/recorder/RecorderHost.h"

#include <algorithm>
#include <utility>

namespace engine {

RecorderHost::RecorderHost(const std::vector<HostMethodName>& provided) {
    for (auto& m : provided) provided_.emplace_back(m.name, m.signature);
}

HostMethod RecorderHost::findStaticMethod(const std::string& className, const std::string& method,
                                          const std::string& signature) {
    if (std::find(provided_.begin(), provided_.end(), std::make_pair(method, signature)) == provided_.end())
        return {};
    // The callable keeps its own half-filled HostCall; each call sets the argument and stores a
    // copy.
    return HostMethod([this, call = HostCall{className, method, signature, {}}](const auto& argument) mutable {
        call.argument = argument;
        pending_.push_back(call);
    });
}

std::vector<HostCall> RecorderHost::takeCalls() {
    return std::exchange(pending_, {});
}

}  // namespace engine
