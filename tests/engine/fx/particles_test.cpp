#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "tests/engine/fx/FxFixture.h"

using namespace engine;
using namespace gfx;

namespace {

// A description with every variance 0 unless a test says otherwise.
std::map<std::string, std::string> baseKeys() {
    return {{"maxParticles", "30"},         {"duration", "-1"},
            {"emitterType", "0"},           {"angle", "0"},
            {"speed", "0"},                 {"particleLifespan", "1"},
            {"startParticleSize", "10"},    {"finishParticleSize", "-1"},
            {"startColorRed", "1"},         {"startColorGreen", "1"},
            {"startColorBlue", "1"},        {"startColorAlpha", "1"},
            {"finishColorRed", "1"},        {"finishColorGreen", "1"},
            {"finishColorBlue", "1"},       {"finishColorAlpha", "1"},
            {"blendFuncSource", "1"},       {"blendFuncDestination", "771"},
            {"textureFileName", "dot.png"}};
}

std::string plist(const std::map<std::string, std::string>& keys) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Whole numbers as <integer>, the rest as <real>, names as <string>, as emitter tools write them.
    for (auto& [k, v] : keys) {
        bool isText = k == "textureFileName";
        bool whole = !v.empty() && v.find_first_not_of("-0123456789") == std::string::npos;
        std::string kind = isText ? "string" : whole ? "integer" : "real";
        s += "  <key>" + k + "</key>\n  <" + kind + ">" + v + "</" + kind + ">\n";
    }
    return s + "</dict>\n</plist>\n";
}

}  // namespace

struct ParticleTest : FxFixture {
    // Writes a description from the base keys with some changed, and adds a system of it at (384, 512).
    ParticleSystem* make(std::map<std::string, std::string> changes, const std::string& name = "fx.plist") {
        auto keys = baseKeys();
        for (auto& [k, v] : changes) keys[k] = v;
        put(name, plist(keys));
        auto* ps = scene->addChild(ParticleSystem::create(name));
        ps->setPosition(384, 512);
        return ps;
    }
    // Ticks until the system has a particle (one is born every life / maxParticles seconds).
    void untilBorn(ParticleSystem* ps) {
        for (int i = 0; i < 600 && ps->particleCount() == 0; ++i) frames(1);
        ASSERT_GT(ps->particleCount(), 0u);
    }
};

// One long-lived particle, born about 2 s after the start (max 1, life 2).
const std::map<std::string, std::string> kSingle{{"maxParticles", "1"}, {"particleLifespan", "2"}};

std::map<std::string, std::string> single(std::map<std::string, std::string> more) {
    for (auto& kv : kSingle) more.insert(kv);
    return more;
}

TEST_F(ParticleTest, EmitsMaxOverLifePerSecondUpToMax) {
    // 30 particles living 1 s: 30 a second, and never more than 30 alive.
    auto* ps = make({});
    ASSERT_TRUE(ps->isLoaded());
    EXPECT_EQ(ps->particleCount(), 0u);
    frames(30);
    EXPECT_NEAR(double(ps->particleCount()), 15, 1);
    frames(30);
    EXPECT_NEAR(double(ps->particleCount()), 30, 1);
    for (int i = 0; i < 6; ++i) {
        frames(30);
        EXPECT_LE(ps->particleCount(), 30u);
        EXPECT_GE(ps->particleCount(), 28u);
    }
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleTest, DurationEndsEmissionAndLiveParticlesFinish) {
    auto* ps = make({{"duration", "0.5"}});
    frames(30);
    size_t born = ps->particleCount();
    EXPECT_NEAR(double(born), 15, 1);
    frames(2);
    EXPECT_FALSE(ps->isActive());
    EXPECT_FALSE(ps->isFinished());
    EXPECT_LE(ps->particleCount(), born);
    frames(60);  // the last ones were born by 0.5 s and live 1 s
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isFinished());
    // A restart emits afresh for another duration.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    frames(15);
    EXPECT_NEAR(double(ps->particleCount()), 7, 1);
}

TEST_F(ParticleTest, StopEndsEmissionAndResetClears) {
    auto* ps = make({});
    frames(30);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    size_t left = ps->particleCount();
    ASSERT_GT(left, 10u);
    for (int i = 0; i < 10; ++i) {
        frames(6);
        EXPECT_LE(ps->particleCount(), left);  // no new ones
        left = ps->particleCount();
    }
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isFinished());
    // A stopped system stays in the scene unless asked to go.
    frames(10);
    EXPECT_EQ(ps->parent(), scene);

    frames(1);
    ps->resetSystem();
    frames(30);
    ps->resetSystem();  // a reset drops the live particles
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, RemovesItselfWhenFinishedOnlyWhenAsked) {
    auto* burst = make({{"duration", "0.2"}, {"particleLifespan", "0.3"}});
    burst->setAutoRemoveOnFinish(true);
    auto* forever = make({}, "forever.plist");
    forever->setAutoRemoveOnFinish(true);
    frames(20);
    EXPECT_EQ(scene->childCount(), 2u);  // still emitting or with live particles
    frames(20);                          // 0.67 s: the burst's last particle died by 0.5 s
    ASSERT_EQ(scene->childCount(), 1u);
    EXPECT_EQ(scene->children()[0], forever);
    // A system that emits for ever goes once stopped and empty.
    forever->stopSystem();
    frames(70);
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(ParticleTest, SeededRunsRepeat) {
    auto keys = std::map<std::string, std::string>{{"speed", "80"},
                                                   {"speedVariance", "40"},
                                                   {"angleVariance", "180"},
                                                   {"particleLifespanVariance", "0.5"},
                                                   {"sourcePositionVariancex", "30"},
                                                   {"gravityy", "-50"}};
    auto run = [&](uint32_t seed) {
        eng.random().reseed(seed);
        auto* ps = make(keys);
        frames(40);
        auto out = ps->particlePositions();
        ps->removeFromParent();
        eng.tick(0);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_GT(a.size(), 10u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, GravityAndRadiusModesMoveParticlesTheRightWay) {
    // Gravity mode. Angles count counter-clockwise from +x; radial acceleration pushes away from
    // the emitter, tangential acceleration turns counter-clockwise about it. Expected moves are
    // a t^2 / 2 plus what stepping once a frame adds.
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        int frames;
        Vec2 moved, tolerance;
    };
    std::vector<Case> cases = {
        // g t^2 / 2 = 50 in a second; the per-frame steps add a little
        {"thrown right, falling", {{"speed", "100"}, {"gravityy", "-100"}}, 60, {100, -51.7f}, {0.5f, 1.5f}},
        {"thrown up at 90 degrees", {{"angle", "90"}, {"speed", "100"}, {"gravityy", "-100"}}, 60, {0, 48.3f}, {0.01f, 1.5f}},
        {"pushed away from the emitter", {{"sourcePositionx", "100"}, {"radialAcceleration", "100"}}, 12, {2.5f, 0},
         {0.3f, 0.01f}},
        {"turned counter-clockwise", {{"sourcePositionx", "100"}, {"tangentialAcceleration", "100"}}, 12, {0, 2.5f},
         {0.1f, 0.3f}},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ps = make(single(c.keys), "gravity" + std::to_string(n++) + ".plist");
        untilBorn(ps);
        Vec2 born = ps->particlePositions()[0];
        frames(c.frames);
        Vec2 moved = ps->particlePositions()[0] - born;
        EXPECT_NEAR(moved.x, c.moved.x, c.tolerance.x);
        EXPECT_NEAR(moved.y, c.moved.y, c.tolerance.y);
        ps->removeFromParent();
    }

    // Radius mode: born at 90 degrees (straight up) at radius 100, turning 90 degrees a second
    // counter-clockwise, it is at 180 degrees (left) a second later.
    auto* circling = make(single({{"emitterType", "1"},
                                  {"angle", "90"},
                                  {"maxRadius", "100"},
                                  {"minRadius", "100"},
                                  {"rotatePerSecond", "90"}}),
                          "circle.plist");
    untilBorn(circling);
    auto degrees = [](Vec2 p) { return std::atan2(p.y, p.x) * 180 / float(M_PI); };
    Vec2 first = circling->particlePositions()[0];
    EXPECT_NEAR(degrees(first), 90, 2);
    EXPECT_NEAR(first.length(), 100, 1e-3);
    frames(60);
    Vec2 later = circling->particlePositions()[0];
    // The turn from the first place to the later one, counter-clockwise.
    float turned = std::atan2(first.x * later.y - first.y * later.x, first.x * later.x + first.y * later.y);
    EXPECT_NEAR(turned * 180 / float(M_PI), 90, 0.1);
    EXPECT_NEAR(later.length(), 100, 1e-3);
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
    auto still = single({});
    auto* free = make(still);
    auto* grouped = make(still, "grouped.plist");
    grouped->setPositionType(ParticleSystem::PositionType::Grouped);
    auto* carrier = scene->addChild(std::make_unique<Node>());
    auto* carried = carrier->addChild(ParticleSystem::create("fx.plist"));
    carried->setPositionType(ParticleSystem::PositionType::Relative);
    untilBorn(carried);
    free->setPosition(484, 512);
    grouped->setPosition(484, 512);
    carrier->setPosition(0, 50);   // the parent moves: relative particles go along
    carried->setPosition(20, 0);   // the emitter moves in its parent: they do not
    EXPECT_NEAR(free->particlePositions()[0].x, -100, 1e-3);
    EXPECT_NEAR(grouped->particlePositions()[0].x, 0, 1e-3);
    EXPECT_NEAR(carried->particlePositions()[0].x, -20, 1e-3);
    EXPECT_NEAR(carried->particlePositions()[0].y, 0, 1e-3);
    // A free particle keeps its world place when the emitter turns and scales too.
    free->setScale(2, -1);
    free->setRotation(30);
    Vec2 world = free->convertToWorldSpace(free->particlePositions()[0]);
    EXPECT_NEAR(world.x, 384, 1e-2);
    EXPECT_NEAR(world.y, 512, 1e-2);
}

TEST_F(ParticleTest, DrawsTintedTextureAndMirrorsWithNegativeScale) {
    putPicture("dot.png", *solid(4, 4, kWhite));
    // A red particle of size 8 moving right at 100 a second: 0.5 s after its birth it is 50 to the
    // right of the emitter.
    auto* ps = make(single({{"speed", "100"},
                            {"startParticleSize", "8"},
                            {"startColorGreen", "0"}, {"startColorBlue", "0"},
                            {"finishColorGreen", "0"}, {"finishColorBlue", "0"}}));
    untilBorn(ps);
    frames(30);
    EXPECT_EQ(shownAt(434, 512), kRed);
    EXPECT_EQ(shownAt(384, 512), kBlack);
    EXPECT_EQ(shownAt(440, 512), kBlack);  // 8 wide: 430..438
    ps->setScaleX(-1);
    EXPECT_EQ(shownAt(334, 512), kRed);
    EXPECT_EQ(shownAt(434, 512), kBlack);
    ps->setScale(1, 1);
    ps->setOpacity(0);
    EXPECT_EQ(shownAt(434, 512), kBlack);
}

TEST_F(ParticleTest, DamagedOrMissingDescriptionShowsNothing) {
    putPicture("dot.png", *solid(4, 4, kWhite));
    struct Case {
        const char* name;
        std::string text;  // empty: the file is not written
    };
    auto keys = baseKeys();
    std::string good = plist(keys);
    std::vector<Case> cases = {
        {"missing.plist", ""},
        {"cut.plist", good.substr(0, good.size() / 2)},
        {"nodict.plist", "<plist version=\"1.0\"><array/></plist>"},
        {"text.plist", "this is not a property list"},
        {"wordfornumber.plist", plist({{"maxParticles", "many"}})},
        {"infinite.plist", plist({{"maxParticles", "30"}, {"particleLifespan", "inf"}})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) put(c.name, c.text);
        auto* ps = scene->addChild(ParticleSystem::create(c.name));
        ps->setPosition(384, 512);
        frames(30);
        EXPECT_FALSE(ps->isLoaded());
        EXPECT_EQ(ps->particleCount(), 0u);
        EXPECT_EQ(shownAt(384, 512), kBlack);
        EXPECT_TRUE(isMissing(c.name));
        EXPECT_EQ(ps->picture(), c.name);
        ps->resetSystem();  // still nothing
        frames(5);
        EXPECT_EQ(ps->particleCount(), 0u);
        ps->removeFromParent();
        eng.tick(0);
    }
    // A name that could leave the asset folders finds nothing.
    writeFile(assets / "outside.plist", good);
    auto* outside = scene->addChild(ParticleSystem::create("../outside.plist"));
    EXPECT_FALSE(outside->isLoaded());
}

TEST_F(ParticleTest, TextureNameObeysTheFileSearchRule) {
    putPicture("dot.png", *solid(4, 4, kWhite));
    writeFile(assets / "escape.png", "");
    auto* ps = make({{"textureFileName", "../pictures/dot.png"}, {"speed", "0"}, {"startParticleSize", "20"}});
    frames(10);
    EXPECT_GT(ps->particleCount(), 0u);  // it simulates
    EXPECT_EQ(shownAt(384, 512), kBlack);  // but has no picture to show
    EXPECT_TRUE(isMissing("../pictures/dot.png"));
}

TEST_F(ParticleTest, ColoursAndDurationSetFromCode) {
    putPicture("dot.png", *solid(4, 4, kWhite));
    auto* ps = make({{"startParticleSize", "20"}, {"maxParticles", "60"}, {"particleLifespan", "1"}});
    ps->setStartColor({0, 1, 0, 1});
    ps->setEndColor({0, 1, 0, 1});
    frames(2);
    EXPECT_EQ(shownAt(384, 512), kGreen);
    ps->setDuration(0.1f);
    ps->resetSystem();
    ps->setStartColor({0, 0, 1, 0.5f});
    ps->setEndColor({0, 0, 1, 0.5f});
    frames(2);
    Color4B half = shownAt(384, 512);
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(half.g, 0);
    frames(10);
    EXPECT_FALSE(ps->isActive());
    ps->setPosVar({50, 0});
    EXPECT_EQ(ps->posVar(), Vec2(50, 0));
}
