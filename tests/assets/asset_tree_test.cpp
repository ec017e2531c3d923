// The built asset tree against the manifest: every file is there, pictures at their manifest size,
// particle descriptions and skeletons name files and parts that exist, and every name the game's
// code asks for is in the manifest.
// Loading every file through the engine is asset_loading_test.cpp.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "assets/AssetgenRun.h"
#include "support/TempFolder.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

const fs::path kTree = fs::path(VELMORA_BINARY_DIR) / "assets";

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be used in a
// function that returns one. After a failed run the callers go on with whatever the output parses
// to.
std::vector<Listed> manifestFiles() {
    const GeneratorRun run = runGenerator({"--source", VELMORA_SOURCE_DIR "/assets", "--list"});
    EXPECT_EQ(run.status, 0) << run.output;
    return parseListing(run.output);
}

// Reads a built file whole, as raw bytes. The callers compare signatures or parse the text
// themselves, so no engine code takes part in these checks.
std::string built(const Listed& l) { return readFile(kTree / l.folder / l.name); }

// Puts each fault on a line of its own, with a leading line break so the list starts below
// GoogleTest's message. No faults give an empty string.
std::string joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const auto& f : faults) text += "\n  " + f;
    return text;
}

// Faults are collected and reported together at the end, so one run shows every bad file instead
// of stopping at the first.
TEST(AssetTree, EveryManifestFileIsBuiltAndPicturesHaveTheirSize) {
    const auto files = manifestFiles();
    // Guards against passing on nothing: with an empty or cut-off listing the loop below would
    // find no faults.
    ASSERT_GT(files.size(), 100u);
    std::vector<std::string> faults;
    for (const auto& f : files) {
        const std::string where = f.folder + "/" + f.name;
        if (!fs::is_regular_file(kTree / f.folder / f.name)) {
            faults.push_back(where + ": missing");
            continue;
        }
        const std::string bytes = built(f);
        int w = 0, h = 0;
        if (f.role == "picture" || f.role == "page") {
            // The size comes from the header alone and nothing is decoded. The comparison is
            // reached only when the header was understood, and a manifest width of 0 leaves it
            // out.
            if (!headerSize(bytes, w, h)) faults.push_back(where + ": not a PNG or JPEG");
            else if (f.width && (w != f.width || h != f.height))
                faults.push_back(where + ": " + std::to_string(w) + "x" + std::to_string(h) + ", manifest says " +
                                 std::to_string(f.width) + "x" + std::to_string(f.height));
        } else if (f.role == "sound") {
            // MP3 data starts either with an ID3 tag or directly with a frame, whose first eleven
            // bits are all set. For the bytes FF FB, the first is 0xFF and 0xFB & 0xE0 gives 0xE0,
            // so they pass. The casts matter because char may be signed, and 0xFF would then
            // compare as -1.
            const bool mp3 = bytes.compare(0, 3, "ID3") == 0 ||
                             (bytes.size() > 2 && uint8_t(bytes[0]) == 0xFF && (uint8_t(bytes[1]) & 0xE0) == 0xE0);
            // WAV data is accepted under any name, including .mp3, because the generator writes
            // WAV bytes when lame is not installed.
            if (!mp3 && bytes.compare(0, 4, "RIFF") != 0) faults.push_back(where + ": neither MP3 nor WAV data");
        } else if (f.role == "particles") {
            if (bytes.find("<plist") == std::string::npos) faults.push_back(where + ": not a property list");
        } else if (f.role == "skeleton") {
            // accept() only answers whether the text parses. It does not throw, so one broken file
            // does not end the loop.
            if (!nlohmann::json::accept(bytes)) faults.push_back(where + ": not JSON");
        } else if (f.role == "font") {
            // The explicit length 4 is needed because the signature contains zero bytes. Built
            // from the bare literal, the string would end at the first of them and be empty.
            if (bytes.compare(0, 4, std::string("\0\1\0\0", 4)) != 0) faults.push_back(where + ": not a TrueType font");
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The keys the engine's particle loader reads.
const std::set<std::string> kParticleKeys = {
    "maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance",
    "particleLifespan", "particleLifespanVariance", "startParticleSize", "startParticleSizeVariance",
    "finishParticleSize", "finishParticleSizeVariance", "rotationStart", "rotationStartVariance", "rotationEnd",
    "rotationEndVariance", "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha", "finishColorVarianceRed",
    "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha", "gravityx", "gravityy",
    "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
    "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey", "maxRadius",
    "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
    "textureFileName", "blendFuncSource", "blendFuncDestination"};

// Compares the XML text by regular expression instead of parsing it, which works as long as keys
// and strings are written as plain tags without nested markup.
TEST(AssetTree, ParticleDescriptionsHaveEveryKeyAndAPictureOfTheTree) {
    const auto files = manifestFiles();
    std::set<std::string> pngs;
    // Only names ending in .png are kept, so a JPEG picture does not count as a particle texture.
    // The size test comes first because size() - 4 is unsigned and would wrap round for a shorter
    // name.
    for (const auto& f : files)
        if (f.role == "picture" && f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".png") == 0) pngs.insert(f.name);
    std::vector<std::string> faults;
    int descriptions = 0;
    for (const auto& f : files) {
        if (f.role != "particles") continue;
        ++descriptions;
        const std::string text = built(f);
        std::set<std::string> keys;
        // Static, so the expression is compiled once and not again for every description. [^<]*
        // stops at the next tag, which keeps one match from running across several keys.
        static const std::regex key("<key>([^<]*)</key>");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
            keys.insert((*it)[1]);
        // Set equality fails in both directions: on a key the loader reads that is absent, and on
        // an extra key it does not know. A new key in the loader therefore has to be added to
        // kParticleKeys as well.
        if (keys != kParticleKeys) faults.push_back(f.name + ": keys differ from the loader's list");
        std::smatch texture;
        static const std::regex textureKey("<key>textureFileName</key>\\s*<string>([^<]*)</string>");
        // The order of the two conditions matters: texture[1] holds the file name only once the
        // search has matched.
        if (!std::regex_search(text, texture, textureKey) || !pngs.count(texture[1]))
            faults.push_back(f.name + ": texture is not a PNG of the manifest");
    }
    // Keeps the test from passing because the manifest lost its particle entries.
    EXPECT_GE(descriptions, 10);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Cross-checks three things per skeleton: the atlas beside it, the names shared by atlas and
// attachments, and the bones its slots hang on. The animation check applies only to the skeletons
// listed in played.
TEST(AssetTree, SkeletonsMatchTheirAtlasAndHaveTheAnimationsTheMapPlays) {
    const auto files = manifestFiles();
    std::map<std::string, Listed> byName;
    // Indexed by bare file name without the folder, which relies on a name appearing only once in
    // the manifest; the generator refuses duplicates.
    for (const auto& f : files) byName[f.name] = f;
    const std::map<std::string, std::string> played = {{"Sun.json", "Idle"}, {"Bird.json", "animation"}};
    std::vector<std::string> faults;
    for (const auto& f : files) {
        if (f.role != "skeleton") continue;
        // Cuts the five characters of ".json", so "Bird.json" becomes "Bird". A skeleton entry is
        // expected to have that extension.
        const std::string stem = f.name.substr(0, f.name.size() - 5);
        // Must stop the test here: byName[...] below would otherwise insert an empty entry for the
        // absent atlas.
        ASSERT_TRUE(byName.count(stem + ".atlas")) << f.name;
        const auto skeleton = nlohmann::json::parse(built(f));
        std::istringstream atlas(built(byName[stem + ".atlas"]));
        std::string page, line;
        // The first line of the atlas is the file name of its page picture. Reading it here also
        // keeps it from being taken for a region in the loop below.
        std::getline(atlas, page);
        // count() is asked before operator[], so an unknown page is reported without adding it to
        // the map. The page has to be in the skeleton's own folder, not just somewhere in the
        // tree.
        if (!byName.count(page) || byName[page].folder != f.folder) faults.push_back(f.name + ": atlas page " + page + " is not beside it");
        std::set<std::string> regions, attachments, bones;
        // A region name is a line that is neither indented nor holds a colon. Page settings such
        // as "size: 8,8" drop out by the colon, and a region's own properties by their leading
        // blank.
        while (std::getline(atlas, line))
            if (!line.empty() && line[0] != ' ' && line.find(':') == std::string::npos) regions.insert(line);
        // Attachments are nested by slot and then by name. Only the names of the first skin are
        // gathered, and they must equal the atlas regions exactly, so an unused region is a fault
        // just like an absent one.
        for (const auto& [slot, items] : skeleton["skins"][0]["attachments"].items())
            for (const auto& [name, item] : items.items()) attachments.insert(name);
        if (regions != attachments) faults.push_back(f.name + ": atlas regions and attachments differ");
        for (const auto& bone : skeleton["bones"]) bones.insert(bone["name"].get<std::string>());
        for (const auto& slot : skeleton["slots"])
            if (!bones.count(slot["bone"].get<std::string>())) faults.push_back(f.name + ": slot on a missing bone");
        if (played.count(f.name) && !skeleton["animations"].contains(played.at(f.name)))
            faults.push_back(f.name + ": no animation " + played.at(f.name));
    }
    // Needed as well as the loop above, which only sees skeletons that are listed: if Sun.json
    // left the manifest, its animation check would simply not run.
    for (const auto& [name, animation] : played)
        if (!byName.count(name)) faults.push_back(name + ": not in the manifest");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Every complete file name in the game's code ("Level_House%d.png" counts when some manifest name
// fits it). Names built at run time from pieces cannot be checked here.
TEST(AssetTree, EveryNameTheGameCodeUsesIsInTheManifest) {
    // Works on the source text and not on a running game: each quoted file name is pulled out line
    // by line and looked up among the manifest's names.
    std::set<std::string> names;
    for (const auto& f : manifestFiles()) names.insert(f.name);
    // Written by the game into its writable folder, not loaded from the tree.
    const std::set<std::string> written = {"Ornavelle.png", "FinalLip.png"};
    // Matches a whole string literal ending in a known extension. Slashes and backslashes are shut
    // out, so a literal with a folder in it, such as "art/a.png", is not checked. The raw string
    // needs its own delimiter because the pattern itself contains a quote after a closing bracket.
    static const std::regex literal(R"re("([^"\\/]+\.(png|jpg|mp3|wav|plist|json|atlas|ttf))")re");
    std::vector<std::string> faults;
    int seen = 0;
    for (const char* dir : {"app", "screens", "levels"}) {
        const fs::path root = fs::path(VELMORA_SOURCE_DIR) / dir;
        // A source folder that does not exist is passed over. The check on seen at the end fails
        // if that leaves nothing to look at.
        if (!fs::is_directory(root)) continue;
        for (const auto& file : fs::recursive_directory_iterator(root)) {
            const std::string ext = file.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);) {
                // Leave out line comments (a // after an even number of quotes).
                const size_t slash = line.find("//");
                if (slash != std::string::npos && std::count(line.begin(), line.begin() + long(slash), '"') % 2 == 0)
                    line.resize(slash);
                for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it) {
                    const std::string name = (*it)[1];
                    // Skipped names are not counted in seen, so that number covers just the names
                    // really looked up.
                    if (name[0] == '.' || written.count(name)) continue;
                    ++seen;
                    bool found = names.count(name) > 0;
                    // The pattern is built only when the plain name is unknown and has a %d.
                    // "Level_House%d.png" becomes Level_House[0-9]+\.png, which fits
                    // "Level_House12.png" but not "Level_House.png".
                    if (!found && name.find("%d") != std::string::npos) {
                        std::string pattern;  // %d: a number; everything else literally
                        for (size_t i = 0; i < name.size(); ++i) {
                            if (name.compare(i, 2, "%d") == 0) {
                                pattern += "[0-9]+";
                                // Steps over the d as well; the loop's own ++i has only the
                                // percent sign to pass.
                                ++i;
                            } else {
                                // Punctuation is escaped so that a dot stands for a dot. Letters
                                // and digits must stay bare, because a backslash before them would
                                // give them another meaning, such as \d for any digit.
                                if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_') pattern += '\\';
                                pattern += name[i];
                            }
                        }
                        const std::regex fits(pattern);
                        // regex_match has to cover the entire name, so a manifest name that merely
                        // contains the pattern does not count.
                        for (const auto& n : names) found = found || std::regex_match(n, fits);
                    }
                    if (!found) faults.push_back(name + " (" + fs::relative(file.path(), VELMORA_SOURCE_DIR).string() + ")");
                }
            }
        }
    }
    // Fails when the scan found no names at all, for example after the source folders moved.
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(faults.empty()) << "asked for by the game, missing from the manifest:" << joined(faults);
}

}  // namespace
}  // namespace velmora::test
