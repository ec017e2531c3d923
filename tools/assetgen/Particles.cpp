/*
 * Turns a text table of named particle blocks into one XML property list. parseTable reads the
 * whole table into maps of strings and checks key names and number syntax line by line;
 * particlePlist then picks one block, checks the values that depend on a range or on the manifest,
 * and writes the complete dictionary. The list in keys() drives both halves: it decides what a
 * table may set, how a value is checked and tagged, and what is written when the block is silent.
 * Apart from colour groups, values stay text throughout, so a number comes out as it was typed.
 */
#include "Particles.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

// Every key of a description, with the value a block gets when it does not set it.
struct Key {
    const char* name;
    enum Type { Real, Integer, Text } type;
    const char* fallback;
};

// The order here is the order of the keys in the property list. Fallbacks do not pass through
// parseTable's checks, so each must already suit its type. With no colours set, alpha runs from 1
// at the start to 0 at the finish, so particles fade out.
const std::vector<Key>& keys() {
    static const std::vector<Key> all = {
        {"maxParticles", Key::Integer, "50"}, {"duration", Key::Real, "-1"}, {"emitterType", Key::Integer, "0"},
        {"angle", Key::Real, "90"}, {"angleVariance", Key::Real, "0"}, {"speed", Key::Real, "50"},
        {"speedVariance", Key::Real, "0"}, {"particleLifespan", Key::Real, "1"}, {"particleLifespanVariance", Key::Real, "0"},
        {"startParticleSize", Key::Real, "16"}, {"startParticleSizeVariance", Key::Real, "0"},
        {"finishParticleSize", Key::Real, "16"}, {"finishParticleSizeVariance", Key::Real, "0"},
        {"rotationStart", Key::Real, "0"}, {"rotationStartVariance", Key::Real, "0"}, {"rotationEnd", Key::Real, "0"},
        {"rotationEndVariance", Key::Real, "0"},
        {"startColorRed", Key::Real, "1"}, {"startColorGreen", Key::Real, "1"}, {"startColorBlue", Key::Real, "1"},
        {"startColorAlpha", Key::Real, "1"}, {"startColorVarianceRed", Key::Real, "0"},
        {"startColorVarianceGreen", Key::Real, "0"}, {"startColorVarianceBlue", Key::Real, "0"},
        {"startColorVarianceAlpha", Key::Real, "0"}, {"finishColorRed", Key::Real, "1"},
        {"finishColorGreen", Key::Real, "1"}, {"finishColorBlue", Key::Real, "1"}, {"finishColorAlpha", Key::Real, "0"},
        {"finishColorVarianceRed", Key::Real, "0"}, {"finishColorVarianceGreen", Key::Real, "0"},
        {"finishColorVarianceBlue", Key::Real, "0"}, {"finishColorVarianceAlpha", Key::Real, "0"},
        {"gravityx", Key::Real, "0"}, {"gravityy", Key::Real, "0"}, {"radialAcceleration", Key::Real, "0"},
        {"radialAccelVariance", Key::Real, "0"}, {"tangentialAcceleration", Key::Real, "0"},
        {"tangentialAccelVariance", Key::Real, "0"}, {"sourcePositionx", Key::Real, "0"},
        {"sourcePositiony", Key::Real, "0"}, {"sourcePositionVariancex", Key::Real, "0"},
        {"sourcePositionVariancey", Key::Real, "0"}, {"maxRadius", Key::Real, "0"}, {"maxRadiusVariance", Key::Real, "0"},
        {"minRadius", Key::Real, "0"}, {"minRadiusVariance", Key::Real, "0"}, {"rotatePerSecond", Key::Real, "0"},
        {"rotatePerSecondVariance", Key::Real, "0"}, {"textureFileName", Key::Text, ""},
        {"blendFuncSource", Key::Integer, "770"}, {"blendFuncDestination", Key::Integer, "771"},
    };
    return all;
}

// The pointer leads into the static list and stays valid for the whole run. particlePlist
// dereferences the result for its literal names without a null test, so those names must stay in
// keys().
const Key* findKey(const std::string& name) {
    for (const auto& key : keys())
        if (name == key.name) return &key;
    return nullptr;
}

using Block = std::map<std::string, std::string>;

// "startColor 1 0.8 0.2 1" or "startColor #F4A300" (alpha 1, or a fifth hex pair) sets the four parts.
bool setColour(Block& block, const std::string& name, const std::vector<std::string>& values, const std::string& where) {
    static const char* groups[] = {"startColor", "startColorVariance", "finishColor", "finishColorVariance"};
    // The whole name is compared, so "startColorRed" matches no group here and goes on to findKey
    // as an ordinary key.
    for (const char* group : groups) {
        if (name != group) continue;
        // Alpha is preset to 1 because a six-digit colour fills only the first three parts.
        double rgba[4] = {1, 1, 1, 1};
        if (values.size() == 1 && startsWith(values[0], "#") && (values[0].size() == 7 || values[0].size() == 9)) {
            // The pairs start at offsets 1, 3, 5 and, with nine characters, 7. "#F4A300" gives
            // 244/255, 163/255 and 0, stored as 0.956863, 0.639216 and 0 because the stream below
            // prints six significant digits.
            for (int i = 0; i < (values[0].size() == 9 ? 4 : 3); ++i)
                rgba[i] = std::stoi(values[0].substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        } else if (values.size() == 4) {
            for (int i = 0; i < 4; ++i) rgba[i] = toNumber(values[static_cast<size_t>(i)], where + ": " + name);
        } else {
            throw SourceError(where + ": " + name + " takes #RRGGBB[AA] or four numbers");
        }
        static const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
        // The joined names, such as "startColorVarianceRed", are stored without a findKey check,
        // so they must match entries of keys() or the value would never be written. A later
        // "startColorAlpha" line in the same block replaces just that part.
        for (int i = 0; i < 4; ++i) {
            if (rgba[i] < 0 || rgba[i] > 1) throw SourceError(where + ": colour parts lie in 0..1");
            std::ostringstream v;
            v << rgba[i];
            block[name + parts[i]] = v.str();
        }
        return true;
    }
    return false;
}

// A # at the start of the line, or a blank-separated # later, begins a comment; "#F4A300" is a colour.
std::string stripComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') return "";
    // Starts at 1 because it looks at the character before. "angle 90 # up" is cut before the #,
    // while "startColor #F4A300" stays whole since an F follows the #.
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i] == '#' && std::isspace(static_cast<unsigned char>(line[i - 1])) &&
            (i + 1 == line.size() || std::isspace(static_cast<unsigned char>(line[i + 1]))))
            return line.substr(0, i);
    return line;
}

// The text becomes element content, not an attribute, so quotes can stay as they are. Going
// character by character keeps the & of an added entity from being escaped again.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Parses every block, even though the caller wants one, so a fault in an unrelated block also
// stops the run. A block holds only what the table sets or copies; fallbacks are left to
// particlePlist.
std::map<std::string, Block> parseTable(const std::string& text, const std::string& path) {
    std::map<std::string, Block> blocks;
    // Points into the map. Inserting into a std::map does not move its other elements, so the
    // pointer survives until the next block header replaces it.
    Block* current = nullptr;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        // The comment goes first, so that "[Spark] # note" ends in ] when the header check looks
        // at its last character.
        line = trim(stripComment(line));
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') throw SourceError(where + ": a block starts with [Name]");
            const std::string name = trim(line.substr(1, line.size() - 2));
            if (blocks.count(name)) throw SourceError(where + ": block [" + name + "] appears twice");
            // The block exists from its header on, so one without any values is still found by
            // 'like' and by particlePlist.
            current = &blocks[name];
            continue;
        }
        if (!current) throw SourceError(where + ": a value before the first [block]");
        std::istringstream in(line);
        std::string name;
        std::vector<std::string> values;
        in >> name;
        for (std::string v; in >> v;) values.push_back(v);
        if (name == "like") {
            if (values.size() != 1 || !blocks.count(values[0]))
                throw SourceError(where + ": 'like' names a block defined above");
            // Copies the values as they stand now, including those the named block itself took
            // over by 'like'. They overwrite what this block has set so far, and lines further
            // down override them, so 'like' normally comes first in a block.
            for (const auto& [k, v] : blocks[values[0]]) (*current)[k] = v;
            continue;
        }
        // Colour groups are tried first because their names are not in keys() and would be
        // reported as unknown.
        if (setColour(*current, name, values, where)) continue;
        const Key* key = findKey(name);
        if (!key) throw SourceError(where + ": unknown particle key '" + name + "'");
        // Values are split at blanks, so a texture name containing a blank counts as two values
        // and is refused.
        if (values.size() != 1) throw SourceError(where + ": " + name + " takes one value");
        // The number is dropped and the text is kept; the call is made for its check alone.
        if (key->type == Key::Integer) toInt(values[0], where + ": " + name);
        if (key->type == Key::Real) toNumber(values[0], where + ": " + name);
        (*current)[name] = values[0];
    }
    return blocks;
}

}  // namespace

std::string particlePlist(const std::string& table, const std::string& tablePath, const std::string& block,
                          const std::set<std::string>& names) {
    const auto blocks = parseTable(table, tablePath);
    const auto found = blocks.find(block);
    if (found == blocks.end()) throw SourceError(tablePath + ": no block [" + block + "]");
    const Block& values = found->second;
    // The block's own value, or the fallback from keys() when it has none.
    auto value = [&](const Key& key) {
        const auto v = values.find(key.name);
        return v == values.end() ? std::string(key.fallback) : v->second;
    };
    const std::string texture = value(*findKey("textureFileName"));
    if (texture.empty()) throw SourceError("[" + block + "] sets no textureFileName");
    // The extension test ignores case but the lookup does not: "Spark.PNG" passes only if the
    // manifest lists it in that spelling.
    if (!endsWith(lower(texture), ".png") || !names.count(texture))
        throw SourceError("[" + block + "] texture '" + texture + "' is not a PNG of the manifest");
    for (const char* blend : {"blendFuncSource", "blendFuncDestination"}) {
        const int v = toInt(value(*findKey(blend)), blend);
        // Besides 0 and 1 the accepted range is 768 to 776 in decimal, the form the table uses.
        // The fallbacks 770 and 771 are 0x302 and 0x303.
        if (!(v == 0 || v == 1 || (v >= 0x300 && v <= 0x308)))
            throw SourceError("[" + block + "] " + blend + " " + std::to_string(v) + " is not a GL blend factor");
    }
    if (toInt(value(*findKey("maxParticles")), "maxParticles") < 1)
        throw SourceError("[" + block + "] maxParticles must be at least 1");
    const int emitter = toInt(value(*findKey("emitterType")), "emitterType");
    if (emitter != 0 && emitter != 1) throw SourceError("[" + block + "] emitterType is 0 (gravity) or 1 (radial)");

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Writes every known key, set or not, so the result does not lean on defaults in whatever
    // reads it. Only the value needs escaping, as key names come from the fixed list.
    for (const auto& key : keys()) {
        const std::string v = escapeXml(value(key));
        const char* tag = key.type == Key::Real ? "real" : key.type == Key::Integer ? "integer" : "string";
        out << "    <key>" << key.name << "</key>\n    <" << tag << ">" << v << "</" << tag << ">\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

}  // namespace assetgen
