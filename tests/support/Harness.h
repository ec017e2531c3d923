#pragma once
// The real game, launched headless for a test: a temporary writable folder, seed 1, recorder sound
// and host, the generated assets. It is the runner's Session with a few conveniences for tests.
#include <gtest/gtest.h>

#include <string>

#include "app/Globals.h"
#include "engine/scene/Node.h"
#include "engine/storage/KeyValueStore.h"
#include "game/LevelRegistry.h"
#include "platform/headless/Session.h"

namespace velmora::test {

class Harness : public Session {
public:
    explicit Harness(SessionOptions options = {}) : Session(std::move(options)) {}

    // A node of the running scene by name; fails the test when there is none.
    engine::Node& node(const std::string& name) {
        engine::Node* n = scene() ? scene()->findByName(name) : nullptr;
        if (!n) ADD_FAILURE() << "no node named " << name;
        static engine::Node none;
        return n ? *n : none;
    }
    engine::Node* find(const std::string& name) { return scene() ? scene()->findByName(name) : nullptr; }
    // Taps the middle of a named node as the player would see it.
    void tapNode(const std::string& name) { tap(centreOf(node(name))); }
    // A point of a level layer's own (unscaled) coordinates in window coordinates.
    engine::Vec2 layerToWindow(const engine::Node& layer, engine::Vec2 p) const { return toWindow(layer, p); }
    // Starts level N as the map does (SelectedView, then the registry's launcher) and runs the frame
    // that brings its scene in; the scene's screen if it is a T.
    template <class T>
    T* startLevel(int level) {
        SelectedView = level;
        if (!LaunchLevel(level)) ADD_FAILURE() << "level " << level << " is not in the game";
        frames(1);
        return screen<T>();
    }
    // The names the run asked for and did not find.
    std::vector<std::string> missing() {
        auto& m = engine().files().missing();
        return {m.begin(), m.end()};
    }
};

// Starts from a store with the given highest unlocked level (as a player who got that far).
inline SessionOptions reachedLevel(int level) {
    SessionOptions o;
    o.store = {{"isFirstTime", true}, {"UnlockLevel", level}, {"NewOpenLevel", level}};
    return o;
}

}  // namespace velmora::test
