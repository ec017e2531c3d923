/*
 * Shows the composed frame in an SDL window and turns mouse, key and window events into calls on
 * the engine. open() has to succeed before run() or presentFrame() does anything. run() owns the
 * loop: events, one game step, present, wait. presentFrame() serves a caller that has already
 * stepped the game, so it presents first and reads events after. Both stop on closed_, which a
 * quit or close event sets. The engine and compositor are borrowed, while the SDL objects are
 * owned and released here.
 */
#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/graphics/Compositor.h"

namespace velmora {

using engine::Engine;
using engine::Vec2;

// With no engine yet, run() returns 0 at once and present() draws nothing until attach() supplies
// one.
DesktopWindow::DesktopWindow(DesktopWindowOptions options) : options_(std::move(options)) {}

DesktopWindow::DesktopWindow(Engine& engine, engine::Compositor& compositor, DesktopWindowOptions options)
    : engine_(&engine), compositor_(&compositor), options_(std::move(options)) {}

// Only the pointers change: the open window, its texture and the pacing carry over. Both objects
// must stay alive for as long as frames are shown from them.
void DesktopWindow::attach(Engine& engine, engine::Compositor& compositor) {
    engine_ = &engine;
    compositor_ = &compositor;
}

// Released in reverse order of creation, because the texture belongs to the renderer and the
// renderer to the window. The null checks cover an open() that failed half-way.
DesktopWindow::~DesktopWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem runs, so that the destructor balances the init even when a
    // later step of open() fails.
    videoStarted_ = true;

    // As large as the screen allows at the frame's aspect, never larger than the frame itself.
    float fw = std::max(1.0f, options_.frame.width), fh = std::max(1.0f, options_.frame.height);
    // Starts as the frame size, which stands if the display's bounds cannot be read.
    SDL_Rect usable{0, 0, int(fw), int(fh)};
    SDL_GetDisplayUsableBounds(0, &usable);
    // One factor for both sides keeps the aspect. A 768x1024 frame on a usable 1920x1080 gives
    // min(1, 2.375, 0.949) = 0.949, so the window opens at 729x972.
    float fit = std::min({1.0f, usable.w * 0.95f / fw, usable.h * 0.9f / fh});
    int w = std::max(1, int(std::lround(fw * fit))), h = std::max(1, int(std::lround(fh * fit)));

    title_ = engine_ && engine_->view() ? engine_->view()->title() : "Velmora";
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Index -1 takes the first driver that will do; the software renderer is the fallback where
    // none can be set up.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before present() makes
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return true;
}

// Uses the window size and not the drawable size, since mouse events come in the same units even
// on a high-DPI screen. Clamping keeps a drag that leaves the window on the frame's edge. In a
// 384x512 window showing a 768x1024 frame, (100, 50) becomes (200, 100).
Vec2 DesktopWindow::toFrame(int x, int y) const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    w = std::max(w, 1), h = std::max(h, 1);
    float cx = std::clamp(float(x), 0.0f, float(w)), cy = std::clamp(float(y), 0.0f, float(h));
    return {cx * options_.frame.width / w, cy * options_.frame.height / h};
}

// Minimising can bring both a minimised and a focus-lost event; the state check lets the hook run
// once per change, not once per event.
void DesktopWindow::setBackground(bool on) {
    if (on == background_) return;
    background_ = on;
    auto& hook = on ? options_.enterBackground : options_.enterForeground;
    if (hook) hook();
}

void DesktopWindow::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!engine_) continue;
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_MOUSEBUTTONDOWN:
                // A second press during a touch is ignored, so the engine gets one down, then
                // moves, then one up. Moves and releases are passed on only while touching_ is
                // set.
                if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
                    touching_ = true;
                    engine_->touchDown(toFrame(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (touching_) engine_->touchMove(toFrame(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && touching_) {
                    touching_ = false;
                    engine_->touchUp(toFrame(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats are dropped, so holding the key sends a single keyDown before its keyUp.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE)) {
                    if (e.type == SDL_KEYDOWN)
                        engine_->keyDown(Engine::kBackKey);
                    else
                        engine_->keyUp(Engine::kBackKey);
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST: setBackground(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED: setBackground(false); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

void DesktopWindow::present() {
    if (!engine_ || !compositor_) return;
    // When this compositor is the engine's own renderer, its current frame is shown as it is;
    // otherwise the running scene is composed here first.
    if (engine_->services().renderer != compositor_)
        if (engine::Scene* scene = engine_->runningScene()) compositor_->renderFrame(*scene);
    if (engine_->view() && engine_->view()->title() != title_) {
        title_ = engine_->view()->title();
        SDL_SetWindowTitle(window_, title_.c_str());
    }
    const engine::Texture& frame = compositor_->frame();
    int w = 0, h = 0;
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
    // The texture has to match the frame exactly, so it is remade when the frame's size changes.
    if (!texture_ || w != frame.width() || h != frame.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        // ARGB8888 is the compositor's word layout; the frame is opaque, so premultiplied is plain.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     std::max(1, frame.width()), std::max(1, frame.height()));
        if (!texture_) return;
    }
    // The last argument is the length of a row in bytes: four per pixel, with no padding between
    // rows.
    SDL_UpdateTexture(texture_, nullptr, frame.pixels(), frame.width() * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);  // stretched to the whole window
    SDL_RenderPresent(renderer_);
}

// next_ is an absolute due time moved on by one period per call, so the part of a millisecond lost
// in SDL_Delay does not add up. A lag of up to 0.25 s, or 15 frames, is made up by not waiting.
// The negative start value marks the first call.
void DesktopWindow::keepPace() {
    // 60 frames a second; after a long stall start afresh rather than rush to catch up.
    const double period = 1.0 / 60;
    double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    next_ = next_ < 0 ? now + period : next_ + period;
    if (next_ > now)
        SDL_Delay(Uint32((next_ - now) * 1000));
    else if (now - next_ > 0.25)
        next_ = now;
}

// Input read here comes after the picture, so it takes effect in the caller's next frame.
bool DesktopWindow::presentFrame() {
    if (!window_) return false;
    present();
    handleEvents();
    keepPace();
    return !closed_;
}

// Events come before the step, so input acts in the same frame. The second closed_ check keeps the
// game from running one more frame after the window is closed.
int DesktopWindow::run() {
    if (!window_ || !engine_) return 0;
    int frames = 0;
    while (!closed_ && !engine_->hasEnded() && (options_.maxFrames <= 0 || frames < options_.maxFrames)) {
        handleEvents();
        if (closed_) break;
        if (options_.step)
            options_.step();
        else
            engine_->tick(1.0f / 60);
        ++frames;
        present();
        keepPace();
    }
    return frames;
}

}  // namespace velmora
