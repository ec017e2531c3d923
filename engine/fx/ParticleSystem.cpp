/*
 * Emits, steps and draws the particles of one emitter. update first gives birth to what the
 * elapsed time allows, then steps the whole list and drops the dead, and may at last detach the
 * node. Particles are simulated in the emitter's own units and remember where the emitter stood at
 * their birth; draw and particlePositions use that place to undo the emitter's later moves, as the
 * position type asks. The description is held as a copy, so the setters change only this system.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/TextureCache.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = float(M_PI) / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Takes one random draw per channel, in the order r, g, b, a. Base 0.9 with variance 0.3 and a
// draw of 0.5 makes 1.05, held to 1.
Color4F varied(Color4F base, Color4F var, Random& rnd) {
    float r = clamp01(base.r + var.r * rnd.signedUniform());
    float g = clamp01(base.g + var.g * rnd.signedUniform());
    float b = clamp01(base.b + var.b * rnd.signedUniform());
    float a = clamp01(base.a + var.a * rnd.signedUniform());
    return {r, g, b, a};
}

// The linear part of a transform, without its translation.
Affine linearPart(Affine m) {
    // The matrix is meant for differences between two points, and a translation must not shift
    // those.
    m.tx = m.ty = 0;
    return m;
}

// The clamp matters because a stepped colour can overshoot 0..1 a little: 1.01 would give 258,
// which wraps to 2 in a byte.
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255)); }

}  // namespace

ParticleSystem::ParticleSystem(const std::string& descriptionName) : name_(descriptionName) {
    FileSearch& files = Engine::get().files();
    std::string text;
    std::optional<ParticleDescription> parsed;
    if (files.read(descriptionName, text)) parsed = ParticleDescription::parse(text);
    if (parsed) {
        desc_ = *parsed;
        loaded_ = true;
        active_ = true;
        // The texture name obeys the file-search rule; the cache records it when it is missing.
        if (!desc_.textureName.empty()) texture_ = TextureCache::current().get(desc_.textureName);
    } else {
        files.reportMissing(descriptionName);
    }
    // Scheduled even when loading failed. Such a system counts as finished, so with auto-remove on
    // it leaves its parent at its next update.
    scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    // An unloaded system still has the default duration of -1; made active, it would never count
    // as finished.
    if (!loaded_) return;
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

Vec2 ParticleSystem::originInSpace() const {
    switch (positionType_) {
        case PositionType::Free: return nodeToWorldTransform().apply(Vec2{});
        case PositionType::Relative: return nodeToParentTransform().apply(Vec2{});
        case PositionType::Grouped: break;
    }
    return {};
}

// Gives the inverse of the emitter's rotation and scale, by which a shift in the position type's
// space becomes one in the emitter's units.
Affine ParticleSystem::spaceToLocal() const {
    switch (positionType_) {
        case PositionType::Free: return linearPart(nodeToWorldTransform()).inverse();
        case PositionType::Relative: return linearPart(nodeToParentTransform()).inverse();
        case PositionType::Grouped: break;
    }
    return Affine::identity();
}

// If the emitter moved 10 to the right since the birth and is scaled by 2, the difference of -10
// becomes -5 local units, which drawing doubles back to -10, so the particle stays in place.
Vec2 ParticleSystem::localPosition(const Particle& p, Vec2 origin, const Affine& toLocal) const {
    if (positionType_ == PositionType::Grouped) return p.pos;
    // How far the emitter has gone since the birth, undone in the emitter's own units.
    return p.pos + toLocal.apply(p.birthPlace - origin);
}

// The caller checks the cap and passes the origin, which all births of one step share. The order
// of the random draws is part of the behaviour: changing it changes what a seeded run shows.
void ParticleSystem::emit(Vec2 origin) {
    Random& rnd = Engine::get().random();
    auto vary = [&](float base, float var) { return base + var * rnd.signedUniform(); };
    const ParticleDescription& d = desc_;
    Particle p{};
    p.timeToLive = std::max(0.0f, vary(d.life, d.lifeVar));
    // The deltas below are end minus start, times this, so they are rates per second: alpha from 1
    // to 0 over 2 s gives -0.5. A life of 0 gives rates of 0 instead of a division by zero.
    float inverseLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.pos = d.sourcePosition + Vec2{d.posVar.x * rnd.signedUniform(), d.posVar.y * rnd.signedUniform()};
    p.birthPlace = origin;

    p.color = varied(d.startColor, d.startColorVar, rnd);
    Color4F end = varied(d.endColor, d.endColorVar, rnd);
    p.deltaColor = {(end.r - p.color.r) * inverseLife, (end.g - p.color.g) * inverseLife,
                    (end.b - p.color.b) * inverseLife, (end.a - p.color.a) * inverseLife};

    p.size = std::max(0.0f, vary(d.startSize, d.startSizeVar));
    // The marker -1 is tested before variance is applied; the end size then equals this particle's
    // own varied start size and the rate is 0.
    float endSize = d.endSize == -1 ? p.size : std::max(0.0f, vary(d.endSize, d.endSizeVar));
    p.deltaSize = (endSize - p.size) * inverseLife;

    p.spin = vary(d.startSpin, d.startSpinVar);
    p.deltaSpin = (vary(d.endSpin, d.endSpinVar) - p.spin) * inverseLife;

    float angle = vary(d.angle, d.angleVar) * kRadiansPerDegree;
    if (d.mode == ParticleDescription::Mode::Gravity) {
        float speed = vary(d.speed, d.speedVar);
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = vary(d.radialAccel, d.radialAccelVar);
        p.tangentialAccel = vary(d.tangentialAccel, d.tangentialAccelVar);
    } else {
        p.centre = p.pos;
        p.angle = angle;
        p.radius = vary(d.startRadius, d.startRadiusVar);
        p.deltaRadius = (vary(d.endRadius, d.endRadiusVar) - p.radius) * inverseLife;
        p.radiansPerSecond = vary(d.spinPerSecond, d.spinPerSecondVar) * kRadiansPerDegree;
        p.pos = p.centre + Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_) {
        float rate = desc_.emissionRate();
        size_t cap = size_t(desc_.maxParticles);
        if (rate > 0) {
            // With 100 particles over a life of 2 s the interval is 0.02 s. A step of 0.05 s then
            // bears two and leaves 0.01 s for the next step.
            float interval = 1.0f / rate;
            // Time does not add up while the system is full, or a burst would follow as soon as
            // particles die.
            if (particles_.size() < cap) emitCounter_ += dt;
            Vec2 origin = originInSpace();
            while (particles_.size() < cap && emitCounter_ > interval) {
                emit(origin);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // Checked after emission, so the step that crosses the duration still bears its particles.
        // A negative duration never ends.
        if (desc_.duration >= 0 && elapsed_ > desc_.duration) stopSystem();
    }

    // Step every particle; the dead leave, the living keep their order (it is the drawing order).
    bool gravity = desc_.mode == ParticleDescription::Mode::Gravity;
    // Compacts in place: kept never passes the particle being read, so nothing unread is
    // overwritten. From A, B (dead), C, the last moves to index 1 and the list shrinks to 2.
    size_t kept = 0;
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (gravity) {
            // Radial points away from the emitter's origin, not from the source position. Exactly
            // at the origin there is no direction, so both accelerations drop out. Tangential is
            // radial turned a quarter: (1, 0) gives (0, 1).
            float len = p.pos.length();
            Vec2 radial = len > 0 ? p.pos / len : Vec2{};
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + desc_.gravity;
            p.velocity += accel * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.radiansPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.centre + Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    // Kept as the last statement, since leaving the parent may release this node.
    if (autoRemove_ && isFinished() && parent()) removeFromParent();
}

std::vector<Vec2> ParticleSystem::particlePositions() const {
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    Vec2 origin = originInSpace();
    Affine toLocal = spaceToLocal();
    for (const Particle& p : particles_) out.push_back(localPosition(p, origin, toLocal));
    return out;
}

void ParticleSystem::draw(Canvas& canvas, const Affine& world, const DrawState& state) {
    if (!texture_ || texture_->empty() || particles_.empty()) return;
    Vec2 origin = originInSpace();
    Affine toLocal = spaceToLocal();
    float w = float(texture_->width()), h = float(texture_->height());
    // A particle's size is the length of its picture's longer side; the picture keeps its shape.
    float side = std::max(w, h);
    Paint paint;
    paint.blend = desc_.blend;
    for (const Particle& p : particles_) {
        // Size 16 with a 64 x 32 picture gives scale 0.25, drawn as 16 x 8.
        float scale = p.size / side;
        uint8_t alpha = toByte(p.color.a);
        if (scale <= 0 || alpha == 0) continue;
        Vec2 at = localPosition(p, origin, toLocal);
        // Read from right to left: the picture's centre goes to the origin, is scaled, spun and
        // moved to the particle, and then follows the node.
        Affine m = world * Affine::translate(at.x, at.y) * Affine::rotate(p.spin) * Affine::scale(scale, scale) *
                   Affine::translate(-w / 2, -h / 2);
        // Adding 127 rounds to the nearest: 200 x 200 / 255 gives 157, where plain division gives
        // 156.
        paint.opacity = uint8_t((alpha * state.opacity + 127) / 255);
        paint.tint = {uint8_t((toByte(p.color.r) * state.color.r + 127) / 255),
                      uint8_t((toByte(p.color.g) * state.color.g + 127) / 255),
                      uint8_t((toByte(p.color.b) * state.color.b + 127) / 255)};
        canvas.drawTexture(*texture_, m, paint);
    }
}

}  // namespace engine
