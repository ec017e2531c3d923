// The particle description: an XML property list.
#include <cmath>

#include "engine/fx/ParticleDescription.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto d = engine::ParticleDescription::parse(fuzz::text(data, size));
    if (!d) return 0;
    // Every number the emitter uses is finite, and the particle count is held to its cap.
    FUZZ_CHECK(d->maxParticles >= 0 && d->maxParticles <= engine::ParticleDescription::kMaxParticlesCap);
    const float numbers[] = {
        d->duration, d->angle, d->angleVar, d->life, d->lifeVar, d->startSize, d->startSizeVar, d->endSize,
        d->endSizeVar, d->startSpin, d->startSpinVar, d->endSpin, d->endSpinVar, d->startColor.r, d->startColor.a,
        d->startColorVar.g, d->endColor.b, d->endColorVar.a, d->sourcePosition.x, d->sourcePosition.y, d->posVar.x,
        d->posVar.y, d->gravity.x, d->gravity.y, d->speed, d->speedVar, d->radialAccel, d->radialAccelVar,
        d->tangentialAccel, d->tangentialAccelVar, d->startRadius, d->startRadiusVar, d->endRadius, d->endRadiusVar,
        d->spinPerSecond, d->spinPerSecondVar};
    for (float v : numbers) FUZZ_CHECK(std::isfinite(v));
    return 0;
}
