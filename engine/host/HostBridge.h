#pragma once
// The bridge to the host the game runs in: static methods looked up by class, name and signature
// (the host's own notation, e.g. "(Ljava/lang/String;)V" for one string argument and no result),
// and the system's way of opening an address.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class UrlOpener;

// A static method found on the host. An empty one (the lookup found nothing) does nothing when called.
class HostMethod {
public:
    // Receives the call's UTF-8 string argument, or nothing.
    using Body = std::function<void(const std::optional<std::string>& argument)>;

    HostMethod() = default;
    explicit HostMethod(Body body) : body_(std::move(body)) {}

    explicit operator bool() const { return static_cast<bool>(body_); }
    void operator()() const {
        if (body_) body_(std::nullopt);
    }
    void operator()(const std::string& utf8) const {
        if (body_) body_(utf8);
    }

private:
    Body body_;
};

// Names of the static methods the desktop host provides.
struct HostMethodName {
    std::string_view name;
    std::string_view signature;
};
inline constexpr HostMethodName kSaveImageMethod{"SaveImageAndroidJNI", "(Ljava/lang/String;)V"};
inline constexpr HostMethodName kOpenRatePageMethod{"openRatePage", "()V"};

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // The host's static method of that class, name and signature; empty when it has none.
    virtual HostMethod findStaticMethod(const std::string& className, const std::string& method,
                                        const std::string& signature) = 0;
    // How this host opens addresses (the system's opener, or a recording one in tests).
    virtual UrlOpener& urlOpener() = 0;
};

}  // namespace engine
