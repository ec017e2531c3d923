#pragma once
// Small helpers every screen uses to place pictures and react to taps.
#include <memory>
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class ParticleSystem;
}  // namespace engine

// Names a node (its role, as the member that keeps it is named) and hands it back, so that the state
// dump and the tests find it: named(createSprite(this, "spa_soap.png", at), "soap").
template <class T>
T* named(T* node, const std::string& name) {
    node->setName(name);
    return node;
}

// A picture centred on the window (384, 512), scale 1, z 0.
engine::Sprite* createBackground(engine::Node* parent, const std::string& picture);
// A picture centred at `position` in the parent, z 0 unless given.
engine::Sprite* createSprite(engine::Node* parent, const std::string& picture, engine::Vec2 position);
engine::Sprite* createSprite(engine::Node* parent, const std::string& picture, engine::Vec2 position, float scale);
engine::Sprite* createSprite(engine::Node* parent, const std::string& picture, engine::Vec2 position, float scaleX,
                             float scaleY);
engine::Sprite* createSprite(engine::Node* parent, const std::string& picture, engine::Vec2 position, int z);

// Press pulse: 0.2 s down by 0.1 on both axes, 0.2 s back, from the scales the node has now;
// `times` pulses in a row. The action alone, to put into a sequence of one's own:
engine::ActionPtr pressPulseAction(const engine::Node* node, int times = 1);
void pressPulse(engine::Node* node, int times = 1);
// Plays a sound effect once at pitch 1, pan 0, gain 1; returns its handle (0 without sound).
int playEffect(const std::string& file);
// Plays a sound effect looped until it is stopped by its handle; returns the handle (0 without sound).
int playEffectLooped(const std::string& file);
// A particle system from a description, added to `parent` at `position` and `z`.
engine::ParticleSystem* addParticle(engine::Node* parent, const std::string& description, engine::Vec2 position,
                                    int z = 0);
// Drops every cached texture; pictures still shown stay loaded.
void flushTextures();
// Replaces the running scene (at the end of this tick).
void changeScene(std::unique_ptr<engine::Scene> scene);
// The two click sounds.
inline constexpr const char* kMenuClick = "Other button.mp3";
inline constexpr const char* kToolClick = "Tap Button New.mp3";
