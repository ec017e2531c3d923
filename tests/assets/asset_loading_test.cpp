// Every file of the built tree loads with the engine as the game will load it: pictures decode at
// their manifest size, sounds decode with the SDL2_mixer player, particle descriptions parse, the
// skeletons have the animations the screens play, and the font renders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/AssetgenRun.h"
#include "engine/app/Engine.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/fx/ParticleDescription.h"
#include "engine/fx/Skeleton.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Label.h"
#include "support/TempFolder.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Fixture that points an engine at the built assets folder and asks the generator's own listing
// what should be there. The tests pick their files by role from that listing, so a new manifest
// entry is covered without a change here, and a listed file that was not built fails to load.
struct LoadedTree : ::testing::Test {
    engine::Engine eng;
    engine::TextureCache textures;
    std::vector<Listed> files;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng.files().setAssetRoot(fs::path(VELMORA_BINARY_DIR) / "assets");
        // With --list the generator reports its entries as text, which parseListing turns into
        // records. A failed run stops the test here, before an empty list could make the loops
        // below pass without checking anything.
        const GeneratorRun run = runGenerator({"--source", VELMORA_SOURCE_DIR "/assets", "--list"});
        ASSERT_EQ(run.status, 0) << run.output;
        files = parseListing(run.output);
        ASSERT_FALSE(files.empty());
        // Many files share a folder; the set adds each folder to the search once. It also sorts
        // them, so the search order here is alphabetical and not that of the listing.
        std::set<std::string> folders;
        for (auto& f : files) folders.insert(f.folder);
        for (auto& f : folders) eng.files().addSearchFolder(f);
        engine::Services s;
        s.textures = &textures;
        eng.setServices(s);
    }
    std::vector<Listed> ofRole(const std::string& role) const {
        std::vector<Listed> out;
        for (auto& f : files)
            if (f.role == role) out.push_back(f);
        return out;
    }
    fs::path pathOf(const Listed& l) { return eng.files().assetRoot() / l.folder / l.name; }
};

TEST_F(LoadedTree, PicturesDecodeAtTheirManifestSize) {
    for (const std::string role : {"picture", "page"}) {
        for (const Listed& l : ofRole(role)) {
            auto image = engine::Image::load(pathOf(l));
            ASSERT_TRUE(image) << l.name;
            // An entry listed without a width has no size to compare, so it only has to decode.
            if (l.width) {
                EXPECT_EQ(image->width, l.width) << l.name;
                EXPECT_EQ(image->height, l.height) << l.name;
            }
        }
    }
}

TEST_F(LoadedTree, SoundsDecodeWithTheMixer) {
    engine::SdlAudio audio(eng.files());
    ASSERT_TRUE(audio.isOpen());
    auto sounds = ofRole("sound");
    ASSERT_FALSE(sounds.empty());
    // Playing is what makes the back end decode the file. The effect is stopped at once so that
    // the whole list does not pile up on the mixer's channels.
    for (const Listed& l : sounds) audio.stopEffect(audio.playEffect(l.name));
    // The returned handle says nothing about success, since a sound that fails to load gets one
    // too. The failure shows in the set of missing files, which is read after all sounds were
    // tried.
    for (const Listed& l : sounds) EXPECT_FALSE(eng.files().missing().count(l.name)) << l.name << " did not decode";
}

TEST_F(LoadedTree, ParticleDescriptionsParseAndTheirPicturesLoad) {
    auto descriptions = ofRole("particles");
    ASSERT_FALSE(descriptions.empty());
    for (const Listed& l : descriptions) {
        auto d = engine::ParticleDescription::parse(readFile(pathOf(l)));
        ASSERT_TRUE(d) << l.name;
        // The picture is looked up by the name inside the description, through the search folders,
        // as a particle system would need it. A description can parse well and still name a
        // picture that does not load.
        EXPECT_FALSE(textures.get(d->textureName)->empty()) << l.name << ": " << d->textureName;
    }
}

TEST_F(LoadedTree, SkeletonsHaveWhatTheScreensPlay) {
    // What the screens rely on in one skeleton: the animations they start by name and, where
    // given, the slots they show. The list is kept by hand, so a screen that plays a new animation
    // needs its name added here.
    struct Need {
        const char* name;
        std::vector<std::string> animations;
        std::vector<std::string> slots = {};
    };
    const Need needs[] = {
        {"Sun", {"Idle"}},
        {"Bird", {"animation"}},
        // the wedding's party and its burning match
        {"Bride_1", {"Idle", "Idle_EB", "Happy", "Shindur"}, {"3", "Mangalsutra", "4"}},
        {"Groom_1", {"Idle", "Idle_EB", "Happy"}, {"2"}},
        {"Girl_Kitchen2", {"Idle", "Idle_EB"}},
        {"Side_Boy_2", {"Idle", "Idle_EB"}},
        {"Side_Boy_4", {"Idle", "Idle_EB"}},
        {"1", {"animation"}},
    };
    for (const Need& n : needs) {
        engine::Skeleton s(std::string(n.name) + ".json", std::string(n.name) + ".atlas");
        // Fatal on purpose: without a loaded skeleton the animation and slot checks below would
        // only repeat the same failure.
        ASSERT_TRUE(s.isLoaded()) << n.name;
        EXPECT_TRUE(s.hasAtlas()) << n.name;
        auto names = s.animationNames();
        for (auto& a : n.animations)
            EXPECT_NE(std::find(names.begin(), names.end(), a), names.end()) << n.name << " lacks " << a;
        // A slot the game shows must hold a picture to show.
        for (auto& slot : n.slots) {
            const engine::Skeleton::Slot* found = s.findSlot(slot);
            ASSERT_NE(found, nullptr) << n.name << " lacks slot " << slot;
            EXPECT_FALSE(found->attachment.empty()) << n.name << ": slot " << slot << " shows nothing";
        }
    }
    // Every skeleton of the tree loads with its atlas.
    for (const Listed& l : ofRole("skeleton")) {
        // The atlas goes by the skeleton's name without its extension: "Sun.json" is loaded with
        // "Sun.atlas".
        std::string stem = fs::path(l.name).stem().string();
        engine::Skeleton s(l.name, stem + ".atlas");
        EXPECT_TRUE(s.isLoaded() && s.hasAtlas()) << l.name;
    }
}

TEST_F(LoadedTree, TheFontRendersText) {
    auto label = engine::Label::create("Are you sure?", "arial.ttf", 50);
    ASSERT_TRUE(label->texture());
    EXPECT_FALSE(label->texture()->empty());
    // Thirteen characters at size 50 come out far wider than 100, so a label that drew just a
    // glyph or two would fail here.
    EXPECT_GT(label->contentSize().width, 100);
}

}  // namespace
}  // namespace velmora::test
