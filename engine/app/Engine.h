#pragma once
// The engine: one per process at a time, reached through Engine::get(). tick(dt) is the whole
// main loop: deliver queued input, run schedules, step actions, apply a pending scene change,
// destroy what was removed, draw.
#include <deque>
#include <memory>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/app/View.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileSearch.h"
#include "engine/time/Scheduler.h"

namespace engine {

class Audio;
class KeyValueStore;
class HostBridge;
class TextureCache;

// Draws a finished frame of the running scene (the compositor; absent in runs that need no pictures).
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void renderFrame(Scene& scene) = 0;
};

// Back ends the platform owns and lends to the engine; they outlive it.
struct Services {
    Audio* audio = nullptr;
    KeyValueStore* store = nullptr;
    HostBridge* host = nullptr;
    TextureCache* textures = nullptr;
    FrameRenderer* renderer = nullptr;
};

class Engine {
public:
    static constexpr int kBackKey = 6;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; there is at most one.
    static Engine& get();
    static Engine* current();

    // ---- services
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }
    Random& random() { return random_; }
    FileSearch& files() { return files_; }
    void setServices(const Services& s) { services_ = s; }
    const Services& services() const { return services_; }
    Audio* audio() const { return services_.audio; }
    KeyValueStore* store() const { return services_.store; }
    HostBridge* host() const { return services_.host; }
    TextureCache* textures() const { return services_.textures; }

    // ---- view and frame settings
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> v) { view_ = std::move(v); }
    Size designSize() const { return view_ ? view_->designSize() : Size{768, 1024}; }
    // The frame size the platform offers for a view the game makes itself.
    void setFrameSizeHint(Size s) { frameHint_ = s; }
    Size frameSizeHint() const { return frameHint_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool displayStats() const { return stats_; }
    void setProjection2D() { projection2D_ = true; }
    bool projection2D() const { return projection2D_; }

    // ---- scenes
    void runWithScene(std::unique_ptr<Scene> scene);
    // Applied at the end of the tick's action step; the old scene is destroyed in that tick.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    // Takes a removed node; it is destroyed at the end of the tick.
    void retire(std::unique_ptr<Node> node);

    // ---- main loop
    void tick(float dt);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // Virtual time: the sum of all dt given to tick, counted from the start of each tick.
    double time() const { return time_; }
    // Number of the tick under way (or the last one, between ticks); the first tick is 1.
    uint64_t frameCount() const { return frames_; }
    // Draws the running scene through the renderer now (the tick does this too).
    void renderFrame();

    // ---- input, in frame pixels (origin top-left) as a window reports them; queued for the tick.
    void touchDown(Vec2 framePoint) { queueTouch(TouchPhase::Began, framePoint); }
    void touchMove(Vec2 framePoint) { queueTouch(TouchPhase::Moved, framePoint); }
    void touchUp(Vec2 framePoint) { queueTouch(TouchPhase::Ended, framePoint); }
    void touchCancel(Vec2 framePoint) { queueTouch(TouchPhase::Cancelled, framePoint); }
    void keyDown(int code);
    void keyUp(int code);

private:
    struct QueuedInput {
        enum class Kind { Touch, KeyDown, KeyUp } kind;
        TouchPhase phase;
        Vec2 point;
        int code;
    };
    void queueTouch(TouchPhase phase, Vec2 framePoint);
    void deliverInput();
    void destroyRetired();

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Random random_;
    FileSearch files_;
    Services services_;

    std::unique_ptr<View> view_;
    Size frameHint_{768, 1024};
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    std::vector<std::unique_ptr<Node>> retired_;
    std::deque<QueuedInput> input_;

    double interval_ = 1.0 / 60;
    double time_ = 0;
    double clock_ = 0;  // time the engine ran unpaused: the clock of actions and schedules
    uint64_t frames_ = 0;
    bool stats_ = false, projection2D_ = false, paused_ = false, ended_ = false;
};

}  // namespace engine
