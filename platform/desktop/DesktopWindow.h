#pragma once
// The game in an SDL2 window: the composed frame stretched over a resizable window that fits the
// screen at the frame's aspect, the mouse as the one touch, Escape and Backspace as the Back key,
// 60 frames a second. Minimising or losing focus sends the game to the background; coming back
// brings it to the foreground.
//
// The frame reaches the screen the cheapest way the machine has, chosen when the window opens and
// said once on standard error: the window's own surface (the frame copied, or stretched on the
// processor) when the window is the frame's size or the only GL is a software one, else a streaming
// texture that the GPU stretches. VELMORA_FRAME_TIMES=1 prints frame times (FrameTimes.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "platform/desktop/FrameTimes.h"

struct SDL_Rect;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {
class Compositor;
class Engine;
}  // namespace engine

namespace velmora {

struct DesktopWindowOptions {
    // The frame size the game is told (--frame); input is reported in these pixels.
    engine::Size frame{768, 1024};
    // Close after this many frames (a smoke test); 0 runs until the window closes or the game ends.
    int maxFrames = 0;
    // One frame of the game; engine.tick(1/60) when empty.
    std::function<void()> step;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

class DesktopWindow {
public:
    explicit DesktopWindow(DesktopWindowOptions options);
    DesktopWindow(engine::Engine& engine, engine::Compositor& compositor, DesktopWindowOptions options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The game the window shows and feeds with input (a loop that makes a new engine re-attaches).
    void attach(engine::Engine& engine, engine::Compositor& compositor);

    // Opens the window; false, with the reason, when there is no display or SDL fails.
    bool open(std::string& error);
    // Runs until the window is closed, the game ends or maxFrames have run; returns the frames run.
    int run();
    // For a loop of the caller's own, after each frame: passes on input, shows the frame and waits
    // to keep 60 frames a second. False once the window has been closed.
    bool presentFrame();

    // A window point (SDL's window coordinates) in frame pixels, origin top-left.
    engine::Vec2 toFrame(int windowX, int windowY) const;
    // The frame's place in a w x h area (Viewport.h).
    SDL_Rect viewport(int w, int h) const;
    // F11: full screen on the window's display, or back to the window.
    void toggleFullScreen();

    // How frames reach the screen, once the window is open.
    enum class Presenter { None, Surface, Renderer };
    Presenter presenter() const { return presenter_; }

private:
    void handleEvents();
    void setBackground(bool on);
    void choosePresenter();
    // Composes the frame (when the engine does not) and keeps the title up to date.
    void prepare();
    // Puts the composed frame on the screen.
    void show();
    void presentToSurface();
    void showWhenDue(double started);
    // Waits until the next frame is due (60 a second); returns the seconds it waited.
    double keepPace();
    // Frame times: the frame begun at `started` is on the screen, after waiting `waited` seconds.
    void frameDone(double started, double waited);

    engine::Engine* engine_ = nullptr;
    engine::Compositor* compositor_ = nullptr;
    DesktopWindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's own, fetched again after a resize
    std::vector<uint32_t> shown_;     // the frame last put on it, to find what changed
    Presenter presenter_ = Presenter::None;
    std::unique_ptr<FrameTimes> frameTimes_;
    std::string title_;
    bool videoStarted_ = false;
    bool closed_ = false;
    bool touching_ = false;
    bool background_ = false;
    double next_ = -1;  // when the next frame is due, in seconds
    double workStarted_ = -1;  // presentFrame: when the caller's frame began
};

}  // namespace velmora
