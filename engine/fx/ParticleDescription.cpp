/*
 * Reads a particle effect in two steps: readDict flattens the property list into a map of numbers
 * and strings, then parse looks up each field by its key. Broken XML or a broken dict ends parsing
 * at once, while a value of the wrong kind only clears a shared flag that is checked after the
 * last field. The caller therefore gets a full description or nothing.
 */
#include "engine/fx/ParticleDescription.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <variant>

namespace engine {

namespace {

using Value = std::variant<double, std::string>;

// The <dict> as key -> value. Values of kinds we do not use (arrays, data) are skipped.
std::optional<std::map<std::string, Value>> readDict(const pugi::xml_node& dict) {
    std::map<std::string, Value> out;
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::string(n.name()) != "key") return std::nullopt;  // a value without its key
        pugi::xml_node v = n.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        if (!v) return std::nullopt;
        std::string kind = v.name(), text = v.text().get();
        if (kind == "real" || kind == "integer") {
            char* end = nullptr;
            // strtod skips leading white space itself and the loop below skips what trails, so "
            // 12.5 " reads as 12.5 while "12.5px" fails.
            double d = std::strtod(text.c_str(), &end);
            while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
            // Every number is used as a float: one beyond its range is as broken as "inf".
            if (text.empty() || !end || *end != '\0' || !std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
            out[n.text().get()] = d;
        } else if (kind == "string") {
            out[n.text().get()] = text;
        } else if (kind == "true" || kind == "false") {
            // Kept as a number, so the numeric lookup in parse accepts a boolean too.
            out[n.text().get()] = kind == "true" ? 1.0 : 0.0;
        }
        // Resumes at the value, which the loop then steps past. Otherwise the value would be met
        // as an element that is not a key and refuse the whole dict.
        n = v;
    }
    return out;
}

}  // namespace

std::optional<ParticleDescription> ParticleDescription::parse(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return std::nullopt;
    // pugixml returns a null node for a missing child, and a child of that is null as well, so one
    // test covers both levels.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return std::nullopt;
    auto values = readDict(dict);
    if (!values) return std::nullopt;

    bool ok = true;
    // An absent key is fine and gives the fallback; a string, even "5", clears ok and so fails the
    // whole parse.
    auto num = [&](const char* key, double fallback = 0) -> float {
        auto it = values->find(key);
        if (it == values->end()) return float(fallback);
        if (auto* d = std::get_if<double>(&it->second)) return float(*d);
        ok = false;  // a name where a number belongs
        return float(fallback);
    };
    auto color = [&](const char* prefix) {
        std::string p = prefix;
        return Color4F{num((p + "Red").c_str()), num((p + "Green").c_str()), num((p + "Blue").c_str()),
                       num((p + "Alpha").c_str())};
    };

    ParticleDescription d;
    double maxParticles = num("maxParticles");
    // Clamped before the cast, since an int cannot hold every float: 20000 becomes 10000, -5
    // becomes 0 and 250.7 becomes 250.
    d.maxParticles = int(std::clamp(maxParticles, 0.0, double(kMaxParticlesCap)));
    d.duration = num("duration", -1);
    // Only exactly 1 selects Radius; a missing key or any other number means Gravity.
    d.mode = num("emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    d.angle = num("angle");
    d.angleVar = num("angleVariance");
    d.life = num("particleLifespan");
    d.lifeVar = num("particleLifespanVariance");
    d.startSize = num("startParticleSize");
    d.startSizeVar = num("startParticleSizeVariance");
    // The fallback is -1, not 0, because 0 is a real end size: the particle shrinks to nothing.
    d.endSize = num("finishParticleSize", -1);
    d.endSizeVar = num("finishParticleSizeVariance");
    d.startSpin = num("rotationStart");
    d.startSpinVar = num("rotationStartVariance");
    d.endSpin = num("rotationEnd");
    d.endSpinVar = num("rotationEndVariance");
    d.startColor = color("startColor");
    d.startColorVar = color("startColorVariance");
    d.endColor = color("finishColor");
    d.endColorVar = color("finishColorVariance");
    d.sourcePosition = {num("sourcePositionx"), num("sourcePositiony")};
    d.posVar = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    d.gravity = {num("gravityx"), num("gravityy")};
    d.speed = num("speed");
    d.speedVar = num("speedVariance");
    d.radialAccel = num("radialAcceleration");
    d.radialAccelVar = num("radialAccelVariance");
    d.tangentialAccel = num("tangentialAcceleration");
    d.tangentialAccelVar = num("tangentialAccelVariance");
    // The two radii are not compared, so a minRadius above maxRadius is kept and the particles
    // move outward.
    d.startRadius = num("maxRadius");
    d.startRadiusVar = num("maxRadiusVariance");
    d.endRadius = num("minRadius");
    d.endRadiusVar = num("minRadiusVariance");
    d.spinPerSecond = num("rotatePerSecond");
    d.spinPerSecondVar = num("rotatePerSecondVariance");
    // Without blend keys the picture goes over what is below; (zero, zero) would wipe it.
    auto factor = [&](const char* key, uint32_t fallback) {
        // Clamped as a double, which holds UINT32_MAX exactly; a float would round it up to
        // 4294967296, too large for the cast.
        return uint32_t(std::clamp(double(num(key, fallback)), 0.0, double(UINT32_MAX)));
    };
    d.blend.src = factor("blendFuncSource", blend::kOne);
    d.blend.dst = factor("blendFuncDestination", blend::kOneMinusSrcAlpha);
    // No texture key leaves the name empty and still parses; a number under that key does not.
    if (auto it = values->find("textureFileName"); it != values->end()) {
        if (auto* s = std::get_if<std::string>(&it->second)) d.textureName = *s;
        else ok = false;
    }
    if (!ok) return std::nullopt;
    return d;
}

}  // namespace engine
