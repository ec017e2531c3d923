// The demo plays the whole chain as a new player would: from a fresh install through every level in
// map order, each opening the next, nothing missing; and the look the bride was given in the makeup
// and dress-up levels, and the groom's outfit, are what the photo studio shows at the end.
#include <array>
#include <string>

#include "app/Globals.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Sprite.h"
#include "platform/headless/Demo.h"
#include "tests/support/Harness.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {
std::string numbered(const char* stem, int n) { return stem + std::to_string(n) + ".png"; }
std::string pictureOf(Session& s, const char* name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(s.scene() ? s.scene()->findByName(name) : nullptr);
    return sprite ? sprite->picture() : "(no " + std::string(name) + ")";
}
}  // namespace

TEST(Demo, PlaysTheWholeChainAndThePhotoShowsTheLookChosenOnTheWay) {
    DemoOptions o;
    o.out = fs::temp_directory_path() / ("velmora-demo-" + std::to_string(::getpid()));
    std::array<int, 50> afterMakeup{}, afterDress{};
    bool photographed = false;
    o.afterLevel = [&](Session& s, int level) {
        if (level == 12) std::copy(std::begin(MaintainedItem), std::end(MaintainedItem), afterMakeup.begin());
        if (level == 14) std::copy(std::begin(MaintainedItem), std::end(MaintainedItem), afterDress.begin());
        if (level != 21) return;
        photographed = true;
        // Nothing after the dress-up level changed the look.
        for (int slot = 0; slot < 50; ++slot) EXPECT_EQ(MaintainedItem[slot], afterDress[size_t(slot)]) << slot;
        EXPECT_EQ(pictureOf(s, "dress"), numbered("GirlDress_Dress", MaintainedItem[1]));
        EXPECT_EQ(pictureOf(s, "lips"), "FinalLip.png");
        EXPECT_EQ(pictureOf(s, "veil"), numbered("ShringarUse1", MaintainedItem[21]));
        EXPECT_EQ(pictureOf(s, "tikka"), numbered("ShringarUse6", MaintainedItem[26]));
        EXPECT_EQ(pictureOf(s, "outfit"), numbered("ManDress_Use1", MaintainedItem[11] ? MaintainedItem[11] : 1));
    };
    std::ostringstream log;
    DemoResult r = runDemo(o, log);
    ASSERT_EQ(r.status, 0) << r.error;
    size_t scripts = 0;
    for (int level = 1; level <= 21; ++level) scripts += fs::exists(levelScript(o.walkthrough, level));
    ASSERT_GT(scripts, 0u);
    EXPECT_EQ(r.shots.size(), scripts);
    // Each level's script leaves the next level open; the photo studio, the last, opens none.
    for (auto [level, unlocked] : r.unlockedAfter) EXPECT_EQ(unlocked, level < 21 ? level + 1 : 21) << "level " << level;
    EXPECT_TRUE(r.missing.empty()) << *r.missing.begin();
    if (scripts == 21) {
        EXPECT_TRUE(photographed);
        // The walkthroughs chose a look, so the photo's checks above are not of the defaults.
        EXPECT_NE(afterDress[1], 0);
        bool madeUp = false;  // some makeup other than each layer's first item
        for (int slot = 11; slot <= 15; ++slot) madeUp |= afterMakeup[size_t(slot)] > 1;
        EXPECT_TRUE(madeUp);
    }
    auto sheet = engine::Image::load(r.contactSheet);
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->width, 192);
    fs::remove_all(o.out);
}
