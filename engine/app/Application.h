#pragma once

namespace engine {

// Rendering-context attributes a game asks for; the desktop window honours what it can.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamples = 0;
};

// The game's application object. The platform makes the Engine, then calls launch() once the
// window exists; enterBackground and enterForeground bracket the app leaving the screen.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* current();

    virtual bool launch() = 0;
    virtual void enterBackground() {}
    virtual void enterForeground() {}
    virtual void requestContextAttributes() {}

    static void setContextAttributes(const ContextAttributes& a) { attributes_ = a; }
    static const ContextAttributes& contextAttributes() { return attributes_; }

private:
    static inline ContextAttributes attributes_{};
};

}  // namespace engine
