#pragma once
// One run of the real game: the engine, its back ends and the GameApplication, driven by a caller.
// The headless runner, the tests' Harness and the desktop window all start the game through here,
// so a script, a test and a player go through the same code.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "platform/headless/Folders.h"

namespace engine {
class Audio;
class Compositor;
class HostBridge;
class KeyValueStore;
class RecorderHost;
class SystemUrlOpener;
class Texture;
class TextureCache;
}  // namespace engine

namespace velmora {

// The box a node's picture covers in window coordinates.
engine::Rect windowBox(const engine::Node& node);

struct SessionOptions {
    engine::Size frame{768, 1024};
    // The writable folder; empty makes a temporary one that goes with the session.
    std::filesystem::path dataDir;
    std::filesystem::path assets = defaultAssetFolder();
    // Empty: seeded from the clock.
    std::optional<uint32_t> seed = 1;
    // Keys written into the store before launch (the value an integer or a boolean).
    std::vector<std::pair<std::string, std::variant<bool, int>>> store;
    // Real sound and the desktop host instead of the recorders.
    bool desktop = false;
};

class Session {
public:
    static constexpr float kFrame = 1.0f / 60;

    explicit Session(SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::Scene* scene() const { return engine_->runningScene(); }
    // The running scene's screen (its first child) if it is a T.
    template <class T>
    T* screen() const {
        engine::Scene* s = scene();
        if (!s || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front());
    }
    bool ended() const { return engine_->hasEnded(); }
    // Called after every frame the session runs (the window presents it there).
    void setFrameHook(std::function<void(Session&)> hook) { frameHook_ = std::move(hook); }

    // ---- time, on the virtual 60 Hz clock
    void frames(int n);
    void advance(double seconds);

    // ---- input in window coordinates (the 768 x 1024 design space, origin bottom-left); each is
    // followed by one frame, as a script's commands are.
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);
    void back();
    void background();
    void foreground();

    // A point of a node's own space in window coordinates.
    engine::Vec2 toWindow(const engine::Node& node, engine::Vec2 local) const;
    // The centre of a node's picture in window coordinates.
    engine::Vec2 centreOf(const engine::Node& node) const;
    // The box a node's picture covers in window coordinates (as the dump's "box").
    engine::Rect boxInWindow(const engine::Node& node) const { return windowBox(node); }

    // ---- pictures
    // Composes the current frame now.
    const engine::Texture& frame();
    bool screenshot(const std::filesystem::path& file);

    // ---- state
    nlohmann::json dump();
    engine::Audio& audio() { return *audio_; }
    engine::KeyValueStore& store() { return *store_; }
    engine::RecorderHost* recorderHost() { return recorder_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    engine::Compositor& compositor() { return *compositor_; }

private:
    void tickOne();
    void touch(engine::TouchPhase phase, engine::Vec2 p);

    SessionOptions options_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Audio> audio_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::SystemUrlOpener> opener_;
    std::unique_ptr<engine::HostBridge> host_;
    engine::RecorderHost* recorder_ = nullptr;
    std::function<void(Session&)> frameHook_;
    std::unique_ptr<engine::TextureCache> textures_;
    std::unique_ptr<engine::Compositor> compositor_;
};

// The node tree as the dump prints it.
nlohmann::json describeNode(engine::Node& node);

}  // namespace velmora
