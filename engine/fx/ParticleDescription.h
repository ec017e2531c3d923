#pragma once
// What a particle description file says: an XML property list of numbers and names, one emitter.
// Keys not present read as 0 (colours as 0 too), as emitter tools write every key they use.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/graphics/Canvas.h"

namespace engine {

struct ParticleDescription {
    enum class Mode { Gravity = 0, Radius = 1 };

    // More than this many particles is taken for a damaged file and held to it.
    static constexpr int kMaxParticlesCap = 10000;

    int maxParticles = 0;
    float duration = -1;  // seconds of emission; -1 emits for ever
    Mode mode = Mode::Gravity;

    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x (90 is up)
    float life = 0, lifeVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // endSize -1: the particle keeps its start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
    Color4F startColor{0, 0, 0, 0}, startColorVar{0, 0, 0, 0};
    Color4F endColor{0, 0, 0, 0}, endColorVar{0, 0, 0, 0};
    Vec2 sourcePosition, posVar;

    // Gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;

    // Radius mode: particles circle the source, going from the start radius to the end radius.
    float startRadius = 0, startRadiusVar = 0;  // "maxRadius"
    float endRadius = 0, endRadiusVar = 0;      // "minRadius"
    float spinPerSecond = 0, spinPerSecondVar = 0;  // degrees per second, counter-clockwise

    std::string textureName;
    BlendFunc blend;  // over, unless the file names its factors

    // Particles born per second: maxParticles over their life; 0 when the life is 0.
    float emissionRate() const { return life > 0 ? float(maxParticles) / life : 0.0f; }

    // Parses a property list; nothing when the text is not one (bad XML, no <plist><dict>, a value
    // that is not a finite number where one is expected).
    static std::optional<ParticleDescription> parse(const std::string& text);
};

}  // namespace engine
