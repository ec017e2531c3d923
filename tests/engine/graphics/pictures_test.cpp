// Decoding, saving and caching pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "engine/graphics/Image.h"
#include "engine/scene/RenderTexture.h"
#include "tests/engine/graphics/GraphicsFixture.h"

using namespace engine;
using namespace gfx;

struct PicturesTest : GraphicsFixture {
    // Gives the path of a picture in the assets, where sprites look names up. It creates the
    // folder if needed but not the file, so a name can also stand for an absent picture.
    std::filesystem::path picture(const std::string& name) {
        std::filesystem::create_directories(assets / "pictures");
        return assets / "pictures" / name;
    }
};

TEST_F(PicturesTest, PngRoundTripKeepsColourAndAlpha) {
    Image image(3, 2);
    const Color4B in[6] = {kRed, {10, 200, 30, 255}, {255, 255, 255, 0}, {40, 80, 160, 128}, {0, 255, 0, 200}, kBlue};
    // Pixels are kept premultiplied, so the clear white one loses its colour here, before saving;
    // the comparison after loading is between premultiplied values.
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
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, so p[0] to p[3]
    // can be read directly. Rows are pitch bytes apart, which may be more than width times four.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    auto* p = static_cast<uint8_t*>(rgba->pixels) + rgba->pitch;  // second row, first pixel
    // Premultiplying to 8 bits loses a little: 160 at alpha 128 is stored as 80, which comes back
    // as about 159. Alpha itself is not scaled and must match exactly.
    EXPECT_NEAR(p[0], 40, 1);
    EXPECT_NEAR(p[1], 80, 1);
    EXPECT_NEAR(p[2], 160, 1);
    EXPECT_EQ(p[3], 128);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(raw);
}

TEST_F(PicturesTest, LargePngIsWellFormedAndComesBackExactly) {
    // Tall enough that its rows are packed in several bands.
    Image image(150, 300);
    for (int i = 0; i < 150 * 300; ++i)
        image.pixels[size_t(i)] = premultiplied({uint8_t(i * 7), uint8_t(i / 150), uint8_t(i % 150), 255});
    ASSERT_TRUE(image.savePng(writable / "large.png"));
    // Every chunk's checksum holds (a decoder may forgive a bad one; others do not).
    std::string bytes = readFile(writable / "large.png");
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    std::vector<std::string> chunks;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        uint32_t n = be32(at);
        ASSERT_LE(at + 12 + n, bytes.size());
        const auto* typeAndData = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        EXPECT_EQ(crc32(0, typeAndData, n + 4), be32(at + 8 + n)) << bytes.substr(at + 4, 4);
        chunks.push_back(bytes.substr(at + 4, 4));
        at += 12 + n;
    }
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");
    auto back = Image::load(writable / "large.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, image.pixels);
}

TEST_F(PicturesTest, JpegDecodesOpaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SaveJPG(s, picture("photo.jpg").string().c_str(), 95), 0);
    SDL_FreeSurface(s);
    auto* sprite = scene->addChild(Sprite::create("photo.jpg"));
    EXPECT_EQ(sprite->contentSize(), Size(16, 16));
    // JPEG has no alpha, so the pixel must come back fully opaque. Its compression is lossy, hence
    // the tolerance of 4 on the colours.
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
    // The cut file still begins like a proper PNG, so decoding starts and then runs out of data;
    // the noise fails from its first bytes.
    writeFile(picture("cut.png"), bytes.substr(0, bytes.size() / 2));
    writeFile(picture("noise.png"), "this is not a picture");
    writeFile(picture("empty.png"), "");
    for (const char* name : {"cut.png", "noise.png", "empty.png", "absent.png", "../escape.png"}) {
        SCOPED_TRACE(name);
        auto* s = scene->addChild(Sprite::create(name));
        s->setPosition(100, 100);
        EXPECT_EQ(s->contentSize(), Size(0, 0));
        // A failed load still leaves the sprite with a texture object, an empty one, so it can be
        // asked for without a null check.
        EXPECT_TRUE(s->texture()->empty());
        EXPECT_EQ(s->picture(), name);
        EXPECT_EQ(eng.files().missing().count(name), 1u);
        EXPECT_EQ(shownAt(100, 100), kBlack);
    }
    // A repaired file loads on the next request.
    writeFile(picture("noise.png"), bytes);
    // This name failed in the loop above, so the earlier failure must not be remembered as the
    // answer.
    EXPECT_EQ(Sprite::create("noise.png")->contentSize(), Size(32, 32));
}

TEST_F(PicturesTest, SavedSurfaceIsAPictureTheGameCanLoadByName) {
    auto rt = RenderTexture::create(40, 20);
    auto pic = Sprite::createWithTexture(quadrants(40, 20));
    // Anchored at its bottom-left corner and left at the origin, the 40 x 20 picture fills the
    // surface exactly.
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
    // Centred on (200, 200) the picture spans 180..220 by 190..210, so this point is in its upper
    // left quadrant.
    EXPECT_EQ(shownAt(190, 205), kRed);

    // Saving again replaces the picture the cache held.
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("Shot.png"));
    // The name was already loaded above, so without a refresh on saving this would still give the
    // red corner.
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
    // Lets go of the test's own reference, so that from here the shown sprite is what keeps the
    // old texture alive.
    first.reset();

    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(shownAt(50, 50), kGreen);  // the sprite still has its picture
    auto fresh = Sprite::create("leaf.png");
    // The cache forgot the file, so it was decoded again into a second texture while the old one
    // is still on screen.
    EXPECT_NE(fresh->texture(), shown->texture());

    fresh.reset();  // now only the cache holds the fresh copy
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 0u);
    // Holding this sprite keeps its texture in use, so the same call that emptied the cache above
    // must now leave the entry.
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

TEST_F(PicturesTest, KeptPicturesOutliveCacheDropsUntilTheirFileChanges) {
    auto save = [&](const char* name, int w, int h, Color4B c) {
        Image image(w, h);
        image.pixels.assign(size_t(w) * h, premultiplied(c));
        ASSERT_TRUE(image.savePng(picture(name)));
    };
    save("leaf.png", 8, 4, kGreen);
    save("stem.png", 8, 4, kBlue);
    PictureStore store(8 * 4 * 4);  // room for one of them
    cache.keepDecodedIn(&store);
    auto first = Sprite::create("leaf.png")->texture();
    cache.removeAll();
    cache.removeUnused();
    uint64_t decodes = cache.decodes();
    EXPECT_EQ(Sprite::create("leaf.png")->texture(), first) << "served again without decoding";
    EXPECT_EQ(cache.decodes(), decodes);

    // Over the budget, the least recently used goes.
    cache.removeAll();
    Sprite::create("stem.png");
    cache.removeAll();
    EXPECT_NE(Sprite::create("leaf.png")->texture(), first);
    EXPECT_EQ(cache.decodes(), decodes + 2);

    // A rewritten file is decoded afresh.
    cache.removeAll();
    save("leaf.png", 4, 2, kRed);
    auto changed = Sprite::create("leaf.png");
    EXPECT_EQ(changed->contentSize(), Size(4, 2));
    EXPECT_EQ(pixel(*changed->texture(), 1, 1), kRed);
    cache.keepDecodedIn(nullptr);
}

TEST_F(PicturesTest, PicturesDecodedAheadNeedNoDecodingWhenAskedFor) {
    Image image(6, 6);
    image.pixels.assign(36, premultiplied(kWhite));
    ASSERT_TRUE(image.savePng(picture("a.png")));
    ASSERT_TRUE(image.savePng(picture("b.png")));
    writeFile(picture("noise.png"), "this is not a picture");
    PictureStore store(1 << 20);
    cache.keepDecodedIn(&store);
    store.decodeAhead({picture("a.png"), picture("b.png"), picture("noise.png"), picture("absent.png")});
    for (int i = 0; i < 500 && store.size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(Sprite::create("a.png")->contentSize(), Size(6, 6));
    EXPECT_EQ(Sprite::create("b.png")->contentSize(), Size(6, 6));
    EXPECT_EQ(cache.decodes(), 0u);
    // A damaged file is left for the scene that asks for it, which records it as missing.
    EXPECT_TRUE(Sprite::create("noise.png")->texture()->empty());
    EXPECT_EQ(eng.files().missing().count("noise.png"), 1u);
    cache.keepDecodedIn(nullptr);
}

TEST_F(PicturesTest, DecodingAheadMakesRoomOnlyFromPicturesNoSceneShows) {
    Image image(6, 6);  // 144 bytes decoded
    image.pixels.assign(36, premultiplied(kWhite));
    for (const char* name : {"shown.png", "spare.png", "next1.png", "next2.png"}) ASSERT_TRUE(image.savePng(picture(name)));
    PictureStore store(2 * 144);
    cache.keepDecodedIn(&store);
    auto shown = Sprite::create("shown.png");  // held by a sprite and the cache
    Sprite::create("spare.png");
    cache.removeUnused();  // now only the store holds the spare one
    ASSERT_EQ(store.size(), 2u);

    store.decodeAhead({picture("next1.png"), picture("next2.png")}, 1);
    store.waitForDecodeAhead();
    // The spare picture made room for the first; the second finds only the shown one and the
    // first, which stay.
    const uint64_t decodes = cache.decodes();
    cache.removeUnused();
    EXPECT_EQ(Sprite::create("shown.png")->texture(), shown->texture());
    Sprite::create("next1.png");
    EXPECT_EQ(cache.decodes(), decodes) << "the shown picture or the first one decoded ahead was pushed out";
    Sprite::create("spare.png");
    Sprite::create("next2.png");
    EXPECT_EQ(cache.decodes(), decodes + 2);
    cache.keepDecodedIn(nullptr);
}

TEST_F(PicturesTest, APictureTheListNamesAndTheStoreHoldsIsNotPushedOutForTheRest) {
    Image image(6, 6);  // 144 bytes decoded
    image.pixels.assign(36, premultiplied(kWhite));
    for (const char* name : {"listed.png", "other.png", "new.png"}) ASSERT_TRUE(image.savePng(picture(name)));
    PictureStore store(2 * 144);
    cache.keepDecodedIn(&store);
    Sprite::create("listed.png");  // kept first: the least recently used of the two
    Sprite::create("other.png");
    cache.removeUnused();  // both spare now

    store.decodeAhead({picture("listed.png"), picture("new.png")}, 1);
    store.waitForDecodeAhead();
    const uint64_t decodes = cache.decodes();
    Sprite::create("listed.png");
    Sprite::create("new.png");
    EXPECT_EQ(cache.decodes(), decodes) << "the listed picture made room for the new one";
    Sprite::create("other.png");
    EXPECT_EQ(cache.decodes(), decodes + 1);
    cache.keepDecodedIn(nullptr);
}
