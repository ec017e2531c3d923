/*
 * Builds sprites, particle systems, press animations and sounds for the screens. The sprite
 * overloads all end in place, which hands the new node to its parent and returns a plain pointer;
 * the parent owns the node, so callers must not delete it. Sound and texture calls fetch their
 * service from the engine and do nothing when it is absent.
 */
#include "app/SceneKit.h"

#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
Sprite* place(Node* parent, const std::string& picture, Vec2 position, float sx, float sy, int z) {
    auto sprite = Sprite::create(picture);
    sprite->setScale(sx, sy);
    Sprite* raw = parent->addChild(std::move(sprite), z);
    raw->setPosition(position);
    return raw;
}
}  // namespace

Sprite* createBackground(Node* parent, const std::string& picture) {
    return place(parent, picture, {384, 512}, 1, 1, 0);
}
Sprite* createSprite(Node* parent, const std::string& picture, Vec2 position) {
    return place(parent, picture, position, 1, 1, 0);
}
Sprite* createSprite(Node* parent, const std::string& picture, Vec2 position, float scale) {
    return place(parent, picture, position, scale, scale, 0);
}
Sprite* createSprite(Node* parent, const std::string& picture, Vec2 position, float scaleX, float scaleY) {
    return place(parent, picture, position, scaleX, scaleY, 0);
}
// An int as last argument sets z, a float the scale: 2 gives z 2 at scale 1, 2.0f gives scale 2 at
// z 0.
Sprite* createSprite(Node* parent, const std::string& picture, Vec2 position, int z) {
    return place(parent, picture, position, 1, 1, z);
}

// The scales are read here, not when the action runs, and each pulse ends on them, so build it
// while the node is at rest. With scale 0.8 and times 2 the targets are 0.7, 0.8, 0.7, 0.8, over
// 0.8 s.
ActionPtr pressPulseAction(const Node* node, int times) {
    float sx = node->scaleX(), sy = node->scaleY();
    std::vector<ActionPtr> steps;
    for (int i = 0; i < times; ++i) {
        steps.push_back(ScaleTo::create(0.2f, sx - 0.1f, sy - 0.1f));
        steps.push_back(ScaleTo::create(0.2f, sx, sy));
    }
    return Sequence::create(std::move(steps));
}

void pressPulse(Node* node, int times) { node->runAction(pressPulseAction(node, times)); }

int playEffect(const std::string& file) {
    Audio* audio = Engine::get().audio();
    return audio ? audio->playEffect(file, false, 1.0f, 0.0f, 1.0f) : 0;
}

int playEffectLooped(const std::string& file) {
    Audio* audio = Engine::get().audio();
    return audio ? audio->playEffect(file, true, 1.0f, 0.0f, 1.0f) : 0;
}

ParticleSystem* addParticle(Node* parent, const std::string& description, Vec2 position, int z) {
    auto system = ParticleSystem::create(description);
    ParticleSystem* raw = parent->addChild(std::move(system), z);
    raw->setPosition(position);
    return raw;
}

void flushTextures() {
    if (TextureCache* cache = Engine::get().textures()) {
        cache->removeAll();
        cache->removeUnused();
    }
}

void changeScene(std::unique_ptr<Scene> scene) { Engine::get().replaceScene(std::move(scene)); }
