#pragma once
// A particle emitter loaded from a description file (an XML property list) found by bare name.
// It emits maxParticles / life particles a second until its duration is over (for ever when the
// duration is -1), steps them every frame and draws each as its texture, centred on the particle,
// tinted by its colour. All randomness comes from the engine's generator, so a seeded run repeats.
//
// Position types: Free (the default) keeps born particles where they were born in the world, so
// moving the emitter (or what carries it) leaves a trail; Relative keeps them in the emitter's
// parent space (they follow the parent but not the emitter's own moves); Grouped moves them with
// the emitter. In every type the emitter's current rotation and scale apply to the particles, so a
// negative scale on either axis mirrors the whole effect.
//
// A missing or damaged description gives a system that shows nothing and never emits; its name is
// recorded as missing.
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/ParticleDescription.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };

    explicit ParticleSystem(const std::string& descriptionName);
    static std::unique_ptr<ParticleSystem> create(const std::string& descriptionName) {
        return std::make_unique<ParticleSystem>(descriptionName);
    }

    // True when the description loaded.
    bool isLoaded() const { return loaded_; }
    const ParticleDescription& description() const { return desc_; }

    // Starts emitting afresh: live particles vanish, the duration counts from now.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Emitting (the duration is not over and the system was not stopped).
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    // The duration is over (or the system stopped) and no particle is left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    // When set, the system removes itself from its parent once finished.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool autoRemoveOnFinish() const { return autoRemove_; }

    // Colours (straight, 0..1, alpha included) for particles born from now on.
    void setStartColor(Color4F c) { desc_.startColor = c; }
    void setEndColor(Color4F c) { desc_.endColor = c; }
    Color4F startColor() const { return desc_.startColor; }
    Color4F endColor() const { return desc_.endColor; }
    // Seconds of emission from the last reset; -1 for ever.
    void setDuration(float seconds) { desc_.duration = seconds; }
    float duration() const { return desc_.duration; }
    // Variance of the birth position around the source position.
    void setPosVar(Vec2 v) { desc_.posVar = v; }
    Vec2 posVar() const { return desc_.posVar; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType positionType() const { return positionType_; }
    void setBlendFunc(BlendFunc b) { desc_.blend = b; }
    BlendFunc blendFunc() const { return desc_.blend; }

    // Where each live particle is drawn, in this node's space (tests, dump).
    std::vector<Vec2> particlePositions() const;

    void update(float dt) override;
    void draw(Canvas& canvas, const Affine& world, const DrawState& state) override;
    const char* kind() const override { return "ParticleSystem"; }
    std::string picture() const override { return name_; }

private:
    struct Particle {
        Vec2 pos;         // from the source, in this node's units
        Vec2 birthPlace;  // the emitter's origin at birth, in the position type's space
        Color4F color, deltaColor;
        float size, deltaSize;
        float spin, deltaSpin;  // degrees, clockwise
        float timeToLive;
        // gravity mode
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        // radius mode: the particle circles its centre
        Vec2 centre;
        float angle, radiansPerSecond, radius, deltaRadius;
    };

    void emit(Vec2 origin);
    // The emitter's origin in the position type's space, and the map from that space's vectors
    // into this node's units.
    Vec2 originInSpace() const;
    Affine spaceToLocal() const;
    Vec2 localPosition(const Particle& p, Vec2 origin, const Affine& toLocal) const;

    std::string name_;
    ParticleDescription desc_;
    TexturePtr texture_;
    bool loaded_ = false;
    std::vector<Particle> particles_;
    PositionType positionType_ = PositionType::Free;
    bool active_ = false, autoRemove_ = false;
    float elapsed_ = 0, emitCounter_ = 0;
};

}  // namespace engine
