#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>
#include <pixman.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/app/Engine.h"
#include "engine/graphics/Compositor.h"
#include "platform/desktop/Viewport.h"

namespace velmora {

using engine::Engine;
using engine::Vec2;

namespace {

double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Processor time of the whole process (every thread), in seconds.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The GL's name for itself when the renderer draws through GL ("" otherwise), read while the
// renderer's context is current.
std::string glRendererName(const SDL_RendererInfo& info) {
    if (!std::strstr(info.name, "opengl")) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    return name ? reinterpret_cast<const char*>(name) : "";
}

// A GL that draws on the processor: stretching the frame through it costs more than making it.
bool isSoftwareGl(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

DesktopWindow::DesktopWindow(DesktopWindowOptions options) : options_(std::move(options)) {
    if (FrameTimes::wanted()) frameTimes_ = std::make_unique<FrameTimes>(std::cerr);
}

DesktopWindow::DesktopWindow(Engine& engine, engine::Compositor& compositor, DesktopWindowOptions options)
    : DesktopWindow(std::move(options)) {
    attach(engine, compositor);
}

// Only the pointers change: the open window, its texture and the pacing carry over. Both objects
// must stay alive for as long as frames are shown from them.
void DesktopWindow::attach(Engine& engine, engine::Compositor& compositor) {
    engine_ = &engine;
    compositor_ = &compositor;
}

DesktopWindow::~DesktopWindow() {
    if (frameTimes_) frameTimes_->finish();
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
    videoStarted_ = true;

    // As large as the screen allows at the frame's aspect, never larger than the frame itself.
    float fw = std::max(1.0f, options_.frame.width), fh = std::max(1.0f, options_.frame.height);
    SDL_Rect usable{0, 0, int(fw), int(fh)};
    SDL_GetDisplayUsableBounds(0, &usable);
    float fit = std::min({1.0f, usable.w * 0.95f / fw, usable.h * 0.9f / fh});
    int w = std::max(1, int(std::lround(fw * fit))), h = std::max(1, int(std::lround(fh * fit)));

    title_ = engine_ && engine_->view() ? engine_->view()->title() : "Velmora";
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    choosePresenter();
    if (presenter_ == Presenter::Surface && !(surface_ = SDL_GetWindowSurface(window_))) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

void DesktopWindow::choosePresenter() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    std::string how;
    if (w == int(std::lround(options_.frame.width)) && h == int(std::lround(options_.frame.height))) {
        presenter_ = Presenter::Surface;
        how = "copied into the window's surface (the window is the frame's size)";
    } else {
        // What a renderer would draw through, tried on a hidden window: this one stays free to use
        // its own surface instead.
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        SDL_Renderer* r = probe ? SDL_CreateRenderer(probe, -1, 0) : nullptr;
        SDL_RendererInfo info{};
        std::string name = "none", gl;
        if (r && SDL_GetRendererInfo(r, &info) == 0) name = info.name, gl = glRendererName(info);
        const bool software = !r || (info.flags & SDL_RENDERER_SOFTWARE) || isSoftwareGl(gl);
        if (r) SDL_DestroyRenderer(r);
        if (probe) SDL_DestroyWindow(probe);
        std::string through = name + (gl.empty() ? "" : ", " + gl);
        presenter_ = software ? Presenter::Surface : Presenter::Renderer;
        how = software ? "stretched on the processor into the window's surface (the renderer, " + through +
                             ", draws on the processor too)"
                       : "stretched by the GPU (" + through + ")";
    }
    if (presenter_ == Presenter::Renderer) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            presenter_ = Presenter::Surface;
            how = std::string("stretched on the processor into the window's surface (no renderer: ") + SDL_GetError() + ")";
        }
    }
    // The window's surface as plain memory, not itself a texture drawn through the GL.
    if (presenter_ == Presenter::Surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::cerr << "velmora: frames are " << how << "\n";
}

SDL_Rect DesktopWindow::viewport(int w, int h) const {
    const Viewport v = fitFrame(options_.frame, w, h);
    return {v.x, v.y, v.w, v.h};
}

Vec2 DesktopWindow::toFrame(int x, int y) const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return windowToFrame(fitFrame(options_.frame, w, h), options_.frame, x, y);
}

void DesktopWindow::toggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_ = nullptr;  // the window's surface changes with its size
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
                if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) toggleFullScreen();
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
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_EXPOSED: surface_ = nullptr; break;  // fetched and filled again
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

void DesktopWindow::prepare() {
    if (!engine_ || !compositor_) return;
    if (engine_->services().renderer != compositor_)
        if (engine::Scene* scene = engine_->runningScene()) compositor_->renderFrame(*scene);
    if (engine_->view() && engine_->view()->title() != title_) {
        title_ = engine_->view()->title();
        SDL_SetWindowTitle(window_, title_.c_str());
    }
}

void DesktopWindow::show() {
    if (!engine_ || !compositor_) return;
    if (presenter_ == Presenter::Surface) {
        presentToSurface();
        return;
    }
    const engine::Texture& frame = compositor_->frame();
    int w = 0, h = 0;
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
    if (!texture_ || w != frame.width() || h != frame.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        // ARGB8888 is the compositor's word layout; the frame is opaque, so premultiplied is plain.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     std::max(1, frame.width()), std::max(1, frame.height()));
        if (!texture_) return;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels(), frame.width() * 4);
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const SDL_Rect v = viewport(ow, oh);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &v);  // stretched to the frame's place in the window
    SDL_RenderPresent(renderer_);
}

void DesktopWindow::presentToSurface() {
    if (!surface_) {
        surface_ = SDL_GetWindowSurface(window_);
        shown_.clear();  // a new surface holds nothing yet
    }
    if (!surface_) return;
    const engine::Texture& frame = compositor_->frame();
    if (frame.empty()) return;
    const int fw = frame.width(), fh = frame.height(), sw = surface_->w, sh = surface_->h;
    const SDL_Rect v = viewport(sw, sh);
    // Only what changed since the frame shown last is put on the surface, which keeps the rest: in
    // bands of rows, the rows and columns that differ, widened by the reach of the filter.
    std::vector<SDL_Rect> parts;
    const bool whole = shown_.size() != size_t(fw) * fh;
    if (whole) SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));  // the bars
    shown_.resize(size_t(fw) * fh);
    constexpr int kBand = 32;
    for (int band = 0; band < fh; band += kBand) {
        int x0 = fw, y0 = fh, x1 = 0, y1 = 0;
        for (int y = band; y < std::min(fh, band + kBand); ++y) {
            const uint32_t* now = frame.pixels() + size_t(y) * fw;
            uint32_t* before = shown_.data() + size_t(y) * fw;
            if (!whole && std::memcmp(now, before, size_t(fw) * 4) == 0) continue;
            int a = 0, b = fw;
            if (!whole) {
                while (now[a] == before[a]) ++a;
                while (now[b - 1] == before[b - 1]) --b;
            }
            std::memcpy(before + a, now + a, size_t(b - a) * 4);
            x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = y + 1;
        }
        if (x0 >= x1) continue;
        // The part of the surface those pixels reach (a sample blends pixels less than one away;
        // two to spare).
        SDL_Rect part{v.x + std::max(0, int(std::floor((x0 - 2.0) * v.w / fw))),
                      v.y + std::max(0, int(std::floor((y0 - 2.0) * v.h / fh))), 0, 0};
        part.w = v.x + std::min(v.w, int(std::ceil((x1 + 2.0) * v.w / fw))) - part.x;
        part.h = v.y + std::min(v.h, int(std::ceil((y1 + 2.0) * v.h / fh))) - part.y;
        parts.push_back(part);
    }
    if (parts.empty()) return;  // the same frame again
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    const Uint32 layout = surface_->format->format;
    if (layout == SDL_PIXELFORMAT_ARGB8888 || layout == SDL_PIXELFORMAT_RGB888) {
        // The frame's own word layout: pixman copies it, or stretches it with bilinear filtering.
        pixman_image_t* to = pixman_image_create_bits(layout == SDL_PIXELFORMAT_ARGB8888 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                                      sw, sh, static_cast<uint32_t*>(surface_->pixels), surface_->pitch);
        pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, fw, fh, const_cast<uint32_t*>(frame.pixels()), fw * 4);
        if (v.w != fw || v.h != fh) {
            pixman_transform_t scale;
            pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(fw) / v.w), pixman_double_to_fixed(double(fh) / v.h));
            pixman_image_set_transform(from, &scale);
            pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
        }
        // Each surface pixel from its own place in the frame, so parts match the whole.
        for (const SDL_Rect& part : parts)
            pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, part.x - v.x, part.y - v.y, 0, 0, part.x, part.y,
                                     part.w, part.h);
        pixman_image_unref(from);
        pixman_image_unref(to);
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    } else {
        // Another layout: SDL converts as it stretches, the whole frame.
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels()), fw, fh, 32, fw * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (!from) return;
        SDL_Rect to = v;
        SDL_BlitScaled(from, nullptr, surface_, &to);
        SDL_FreeSurface(from);
        parts = {SDL_Rect{0, 0, sw, sh}};
    }
    if (whole) parts = {SDL_Rect{0, 0, sw, sh}};  // the bars too
    SDL_UpdateWindowSurfaceRects(window_, parts.data(), int(parts.size()));
}

double DesktopWindow::keepPace() {
    // 60 frames a second; after a long stall start afresh rather than rush to catch up.
    const double period = 1.0 / 60;
    double now = seconds();
    next_ = next_ < 0 ? now : next_ + period;
    if (next_ > now)
        SDL_Delay(Uint32((next_ - now) * 1000));
    else if (now - next_ > 0.25)
        next_ = now;
    return seconds() - now;
}

void DesktopWindow::frameDone(double started, double waited) {
    if (!frameTimes_) return;
    double now = seconds();
    frameTimes_->frameShown(now, now - started - waited, processorSeconds());
}

// A frame is made, then shown when it is due: the wait comes between, so a frame that takes long
// to make is shown late by what it took beyond a period, not by that and a wait before it.
void DesktopWindow::showWhenDue(double started) {
    prepare();
    const double waited = keepPace();
    show();
    frameDone(started, waited);
}

bool DesktopWindow::presentFrame() {
    if (!window_) return false;
    // The frame's work began when the caller got control back from the last call.
    showWhenDue(workStarted_ < 0 ? seconds() : workStarted_);
    handleEvents();
    workStarted_ = seconds();
    return !closed_;
}

int DesktopWindow::run() {
    if (!window_ || !engine_) return 0;
    int frames = 0;
    while (!closed_ && !engine_->hasEnded() && (options_.maxFrames <= 0 || frames < options_.maxFrames)) {
        const double started = seconds();
        handleEvents();
        if (closed_) break;
        if (options_.step)
            options_.step();
        else
            engine_->tick(1.0f / 60);
        ++frames;
        showWhenDue(started);
    }
    return frames;
}

}  // namespace velmora
