// Decoding, saving and caching pictures.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/graphics/Image.h"
#include "engine/scene/RenderTexture.h"
#include "tests/engine/graphics/GraphicsFixture.h"

using namespace engine;
using namespace gfx;

struct PicturesTest : GraphicsFixture {
    std::filesystem::path picture(const std::string& name) {
        std::filesystem::create_directories(assets / "pictures");
        return assets / "pictures" / name;
    }
};

TEST_F(PicturesTest, PngRoundTripKeepsColourAndAlpha) {
    Image image(3, 2);
    const Color4B in[6] = {kRed, {10, 200, 30, 255}, {255, 255, 255, 0}, {40, 80, 160, 128}, {0, 255, 0, 200}, kBlue};
    for (int i = 0; i < 6; ++i) image.pixels[i] = premultiplied(in[i]);
    ASSERT_TRUE(image.savePng(writable / "round.png"));
    auto back = Image::load(writable / "round.png");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 3);
    ASSERT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);
    // The file itself holds straight alpha: the half-transparent pixel keeps its full colour.
    SDL_Surface* raw = IMG_Load((writable / "round.png").string().c_str());
    ASSERT_TRUE(raw);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    auto* p = static_cast<uint8_t*>(rgba->pixels) + rgba->pitch;  // second row, first pixel
    EXPECT_NEAR(p[0], 40, 1);
    EXPECT_NEAR(p[1], 80, 1);
    EXPECT_NEAR(p[2], 160, 1);
    EXPECT_EQ(p[3], 128);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(raw);
}

TEST_F(PicturesTest, JpegDecodesOpaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SaveJPG(s, picture("photo.jpg").string().c_str(), 95), 0);
    SDL_FreeSurface(s);
    auto* sprite = scene->addChild(Sprite::create("photo.jpg"));
    EXPECT_EQ(sprite->contentSize(), Size(16, 16));
    Color4B c = unpremultiplied(sprite->texture()->pixel(8, 8));
    EXPECT_EQ(c.a, 255);
    EXPECT_NEAR(c.r, 200, 4);
    EXPECT_NEAR(c.g, 100, 4);
    EXPECT_NEAR(c.b, 50, 4);
}

TEST_F(PicturesTest, DamagedOrAbsentPictureIsMissingAndShowsNothing) {
    // A real PNG cut in half, and bytes that are no picture at all.
    Image image(32, 32);
    image.savePng(writable / "whole.png");
    std::string bytes = readFile(writable / "whole.png");
    writeFile(picture("cut.png"), bytes.substr(0, bytes.size() / 2));
    writeFile(picture("noise.png"), "this is not a picture");
    writeFile(picture("empty.png"), "");
    for (const char* name : {"cut.png", "noise.png", "empty.png", "absent.png", "../escape.png"}) {
        SCOPED_TRACE(name);
        auto* s = scene->addChild(Sprite::create(name));
        s->setPosition(100, 100);
        EXPECT_EQ(s->contentSize(), Size(0, 0));
        EXPECT_TRUE(s->texture()->empty());
        EXPECT_EQ(s->picture(), name);
        EXPECT_EQ(eng.files().missing().count(name), 1u);
        EXPECT_EQ(shownAt(100, 100), kBlack);
    }
    // A repaired file loads on the next request.
    writeFile(picture("noise.png"), bytes);
    EXPECT_EQ(Sprite::create("noise.png")->contentSize(), Size(32, 32));
}

TEST_F(PicturesTest, SavedSurfaceIsAPictureTheGameCanLoadByName) {
    auto rt = RenderTexture::create(40, 20);
    auto pic = Sprite::createWithTexture(quadrants(40, 20));
    pic->setAnchorPoint({0, 0});
    rt->begin();
    rt->drawNode(*pic);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("Shot.png"));
    ASSERT_TRUE(std::filesystem::exists(writable / "Shot.png"));

    // The file's first row is the picture's top.
    auto file = Image::load(writable / "Shot.png");
    ASSERT_TRUE(file);
    EXPECT_EQ(unpremultiplied(file->pixels[0]), kRed);
    EXPECT_EQ(unpremultiplied(file->pixels[file->pixels.size() - 1]), kWhite);

    auto* loaded = addSprite(nullptr, {200, 200});
    loaded->setPicture("Shot.png");
    EXPECT_EQ(loaded->contentSize(), Size(40, 20));
    EXPECT_EQ(shownAt(190, 205), kRed);

    // Saving again replaces the picture the cache held.
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("Shot.png"));
    auto again = Sprite::create("Shot.png");
    EXPECT_EQ(unpremultiplied(again->texture()->pixel(0, 0)), kBlue);
    // Names that could leave the writable folder are refused.
    EXPECT_FALSE(rt->saveToFile("../Shot.png"));
    EXPECT_FALSE(rt->saveToFile(""));
}

TEST_F(PicturesTest, CacheDropsKeepLiveSpritesPictures) {
    Image image(8, 4);
    image.pixels.assign(32, premultiplied(kGreen));
    image.savePng(picture("leaf.png"));
    auto* shown = addSprite(nullptr, {50, 50});
    shown->setPicture("leaf.png");
    auto first = shown->texture();
    EXPECT_EQ(Sprite::create("leaf.png")->texture(), first);  // one decode per file
    first.reset();

    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(shownAt(50, 50), kGreen);  // the sprite still has its picture
    auto fresh = Sprite::create("leaf.png");
    EXPECT_NE(fresh->texture(), shown->texture());

    fresh.reset();  // now only the cache holds the fresh copy
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 0u);
    auto kept = Sprite::create("leaf.png");
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(PicturesTest, SavingNeverWritesThroughALinkPlantedBesideTheTarget) {
    // Links planted under the old temporary name and under the target itself, pointing outside.
    TempFolder outside;
    writeFile(outside / "victim", "keep me");
    std::filesystem::create_symlink(outside / "victim", writable / "shot.png.part");
    std::filesystem::create_symlink(outside / "victim2", writable / "shot.png");
    Image image(4, 4);
    ASSERT_TRUE(image.savePng(writable / "shot.png"));
    EXPECT_EQ(readFile(outside / "victim"), "keep me");
    EXPECT_FALSE(std::filesystem::exists(outside / "victim2"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(writable / "shot.png")));
    ASSERT_TRUE(Image::load(writable / "shot.png"));
    // Only the target and the planted link are left: no temporary file of ours.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(writable.path())) files += e.path().filename().string().starts_with("shot.png");
    EXPECT_EQ(files, 2);
}
