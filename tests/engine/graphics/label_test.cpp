/*
 * Checks text by the pixels it leaves in the rendered frame. SetUp copies a system font into the
 * asset folder under the name the labels ask for, or skips the test where that font is not
 * installed. The alignment and damaged-font tests measure through ink(), which looks at the whole
 * frame, so they need light text on black and just one label in the scene at a time. The colour
 * test scans the frame itself, because pure blue text has no red for ink() to find.
 */
#include <filesystem>

#include "engine/scene/Label.h"
#include "tests/engine/graphics/GraphicsFixture.h"

using namespace engine;
using namespace gfx;

namespace {
const char* kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

struct LabelTest : GraphicsFixture {
    // Glyph pixels in the frame: their bounding box in design coordinates, and how many there are.
    struct Ink {
        // The limits start inside out, so the first glyph pixel sets all four. With a count of 0
        // the box means nothing.
        float minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        int count = 0;
    };
    Ink ink() {
        eng.renderFrame();
        Ink k;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 768; ++x) {
                // Samples at the pixel centre. The threshold leaves out the faint rims of smoothed
                // glyphs.
                if (unpremultiplied(compositor.frame().pixelAt(x + 0.5f, y + 0.5f)).r < 64) continue;
                k.minX = std::min(k.minX, float(x));
                // The far edge of the pixel, not its index: ink in column 533 gives 534, which
                // still lies within a box ending at 534.
                k.maxX = std::max(k.maxX, float(x + 1));
                k.minY = std::min(k.minY, float(y));
                k.maxY = std::max(k.maxY, float(y + 1));
                ++k.count;
            }
        return k;
    }
    void SetUp() override {
        // Skipping here also keeps the test body from running, so the tests can read kFont without
        // checking for it again.
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
        // The fixture registers "pictures" as a search folder, which is how a label finds the font
        // by its bare name.
        std::filesystem::create_directories(assets / "pictures");
        std::filesystem::copy_file(kFont, assets / "pictures" / "arial.ttf");
    }
};

TEST_F(LabelTest, GlyphsLieInsideTheTextBoxAsAligned) {
    struct Case {
        const char* name;
        Label::HAlign h;
        Label::VAlign v;
    };
    // Each horizontal and each vertical alignment appears once, not in all nine pairings.
    const Case cases[] = {{"centre, top", Label::HAlign::Center, Label::VAlign::Top},
                          {"left, bottom", Label::HAlign::Left, Label::VAlign::Bottom},
                          {"right, centre", Label::HAlign::Right, Label::VAlign::Center}};
    // A box 300 wide and 200 high centred at (384, 512): x 234..534, y 412..612.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = scene->addChild(
            Label::create("If you continue,progress in the current game will be lost.", "arial.ttf", 30, {300, 200}, c.h, c.v));
        label->setPosition(384, 512);
        EXPECT_EQ(label->contentSize(), Size(300, 200));
        Ink k = ink();
        // Must hold for the bounds below to mean anything: an empty Ink has minX 1e9 and maxX
        // -1e9, and would pass all four.
        EXPECT_GT(k.count, 500);
        EXPECT_GE(k.minX, 234);
        EXPECT_LE(k.maxX, 534);
        EXPECT_GE(k.minY, 412);
        EXPECT_LE(k.maxY, 612);
        // The text is wider than the box, so it wraps onto several lines.
        EXPECT_GT(k.maxY - k.minY, 60);
        // Text must come within 12 of the side it is aligned to: 612 - 12 = 600 here, and likewise
        // 424, 246 and 522 below. Centred text may be off by 12 either way.
        if (c.v == Label::VAlign::Top) {
            EXPECT_GT(k.maxY, 600);
        }
        if (c.v == Label::VAlign::Bottom) {
            EXPECT_LT(k.minY, 424);
        }
        if (c.v == Label::VAlign::Center) {
            EXPECT_NEAR((k.minY + k.maxY) / 2, 512, 12);
        }
        if (c.h == Label::HAlign::Left) {
            EXPECT_LT(k.minX, 246);
        }
        if (c.h == Label::HAlign::Right) {
            EXPECT_GT(k.maxX, 522);
        }
        if (c.h == Label::HAlign::Center) {
            EXPECT_NEAR((k.minX + k.maxX) / 2, 384, 12);
        }
        // The label has to go before the next case, or ink() would put a single box around both
        // texts.
        label->removeFromParent();
        eng.tick(0);
    }
}

TEST_F(LabelTest, ColourTintsAndTextChangesRedraw) {
    auto* label = scene->addChild(Label::create("Hi", "arial.ttf", 50));
    label->setPosition(384, 512);
    // A copy, to compare with after the text changes. No box is given, so the size follows the
    // text.
    Size small = label->contentSize();
    EXPECT_GT(small.width, 20);
    EXPECT_GT(small.height, 30);
    label->setString("Are you sure?");
    // No frame is rendered in between, so the size must be up to date as soon as the text is set.
    EXPECT_GT(label->contentSize().width, small.width * 3);
    EXPECT_EQ(label->text(), "Are you sure?");
    label->setColor({0, 0, 255});
    eng.renderFrame();
    bool blue = false, otherColour = false;
    for (int y = 480; y < 545; ++y)
        for (int x = 200; x < 568; ++x) {
            Color4B c = unpremultiplied(compositor.frame().pixelAt(x + 0.5f, y + 0.5f));
            if (c.b > 200) blue = true;
            // Smoothed edges over black are only darker blue, so red or green above the small
            // allowance means that the tint missed some pixels or untinted glyphs remain.
            if (c.r > 10 || c.g > 10) otherColour = true;
        }
    EXPECT_TRUE(blue);
    EXPECT_FALSE(otherColour);
}

TEST_F(LabelTest, MissingOrDamagedFontShowsNothingAndIsRecorded) {
    // Absent; cut short (the header whole, the glyphs gone); a header alone.
    const uintmax_t size = std::filesystem::file_size(kFont);
    std::filesystem::copy_file(kFont, assets / "pictures" / "cut.ttf");
    std::filesystem::resize_file(assets / "pictures" / "cut.ttf", size / 2);
    std::filesystem::copy_file(kFont, assets / "pictures" / "header.ttf");
    std::filesystem::resize_file(assets / "pictures" / "header.ttf", 12);
    for (const char* font : {"nofont.ttf", "cut.ttf", "header.ttf"}) {
        SCOPED_TRACE(font);
        auto* label = scene->addChild(Label::create("Hello", font, 30, {200, 50}));
        label->setPosition(384, 512);
        EXPECT_EQ(label->text(), "Hello");
        // Checked before the label is first rendered, and under the name that was asked for.
        EXPECT_EQ(eng.files().missing().count(font), 1u);
        // The label still holds its text but must leave no mark on the frame.
        EXPECT_EQ(ink().count, 0);
        label->removeFromParent();
    }
}
