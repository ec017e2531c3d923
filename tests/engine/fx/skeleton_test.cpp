/*
 * Checks a Skeleton end to end: how it loads a JSON rig and an atlas, poses bones over time,
 * queues animations on tracks, and draws its slots. SetUp writes one intact set of files. Tests
 * then either load that set or edit the puppet() JSON and write it under a new name before add()
 * puts the skeleton in the scene. Time moves through advance(), which updates the skeleton alone,
 * or through engine frames; poses are read from bones and slots, and pictures from rendered
 * pixels. Most tests run tables of cases, and a case takes its skeleton out of the scene before
 * the next one begins.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/fx/Skeleton.h"
#include "tests/engine/fx/FxFixture.h"

using namespace engine;
using namespace gfx;
using nlohmann::json;

namespace {

// A small puppet: root -> arm (at 10, 0, turned 90 degrees counter-clockwise, 50 long) -> hand at the
// arm's tip. Slot "body" on the root shows a 20 x 10 region; slot "3" on the hand starts hidden.
json puppet() {
    // In a nlohmann::json initializer, a braced list made up only of pairs that begin with a
    // string becomes an object, and other lists become arrays. The number of braces therefore
    // decides the shape: bones, slots, skins and key lists must stay arrays. Keys are offsets from
    // the setup pose, and one that leaves out x or y stands for 0 in a translate and 1 in a scale.
    return {
        {"skeleton", {{"width", 20}, {"height", 10}}},
        {"bones",
         {{{"name", "root"}},
          {{"name", "arm"}, {"parent", "root"}, {"x", 10}, {"rotation", 90}, {"length", 50}},
          {{"name", "hand"}, {"parent", "arm"}, {"x", 50}}}},
        {"slots",
         {{{"name", "body"}, {"bone", "root"}, {"attachment", "body"}},
          {{"name", "3"}, {"bone", "hand"}, {"attachment", "body"}, {"color", "ffffff00"}}}},
        {"skins",
         {{{"name", "default"},
           {"attachments",
            {{"body", {{"body", {{"width", 20}, {"height", 10}}}}},
             {"3", {{"body", {{"width", 20}, {"height", 10}}}}}}}}}},
        {"animations",
         {{"wave",
           {{"bones",
             {{"arm", {{"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", 1}, {"angle", 90}}}}}},
              {"root", {{"translate", {{{"time", 0}}, {{"time", 1}, {"x", 100}}}}}},
              {"hand", {{"scale", {{{"time", 0}}, {{"time", 1}, {"x", 2}, {"y", 3}}}}}}}}}},
          {"step",
           {{"bones",
             {{"arm",
               {{"rotate",
                 {{{"time", 0}, {"angle", 0}, {"curve", "stepped"}},
                  {{"time", 0.5}, {"angle", 30}, {"curve", {0.25, 0, 0.75, 1}}},
                  {{"time", 1}, {"angle", 60}}}}}}}}}},
          {"fade",
           {{"slots",
             {{"body",
               {{"color", {{{"time", 0}, {"color", "ffffffff"}}, {{"time", 1}, {"color", "ff000000"}}}},
                {"attachment", {{{"time", 0.5}, {"name", nullptr}}}}}}}}}},
          {"short", {{"bones", {{"arm", {{"rotate", {{{"time", 0.25}, {"angle", 10}}}}}}}}}}}},
    };
}

// A 20 x 10 page: left half red, right half green; and the atlas naming one region "body" on it.
const char* kAtlas = "\npuppet.png\nsize: 20,10\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                     "body\n  rotate: false\n  xy: 0, 0\n  size: 20, 10\n  orig: 20, 10\n  offset: 0, 0\n  index: -1\n";

// w and h are the size as stored, with row 0 at the top. The upright 20 x 10 picture is red for x
// below 10. Stored sideways it is 10 x 20 and red from row 10 down, because a counter-clockwise
// quarter turn brings the left end to the bottom.
TexturePtr halves(int w, int h, bool sideways) {
    // sideways: the same picture stored turned 90 degrees counter-clockwise (red at the bottom).
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            t->pixels()[row * w + x] = premultiplied(sideways ? (row >= h / 2 ? kRed : kGreen) : (x < w / 2 ? kRed : kGreen));
    return t;
}

}  // namespace

struct SkeletonTest : FxFixture {
    // The files must exist before add() runs, since the skeleton reads them by name when it is
    // created.
    void SetUp() override {
        putPicture("puppet.png", *halves(20, 10, false));
        putPicture("sideways.png", *halves(10, 20, true));
        put("puppet.atlas", kAtlas);
        put("puppet.json", puppet().dump());
    }
    // Returns a plain pointer; the scene holds the node, so the pointer is for use until
    // removeFromParent(). The position is the middle of the 768 x 1024 view. Bone places are in
    // the skeleton's own space and are not shifted by it, while pixel checks have to add it.
    Skeleton* add(const std::string& jsonName = "puppet.json", const std::string& atlasName = "puppet.atlas",
                  float scale = 1) {
        auto* s = scene->addChild(Skeleton::create(jsonName, atlasName, scale));
        s->setPosition(384, 512);
        return s;
    }
    // Steps the skeleton alone by exact times, as its per-frame update does.
    static void advance(Skeleton* s, float seconds) { s->update(seconds); }
};

// Rotation keys add to the setup angle, and translate keys to the setup place. At 0.5 s the root
// has moved 50 and the arm stands at 90 + 45 = 135 degrees, so the hand is at 50 + 10 - 35.36 =
// 24.64 across and 35.36 up. Past the last key a one-shot holds its final pose, while a loop at
// 1.5 s reads its keys at 0.5 s.
TEST_F(SkeletonTest, BonePoseAtGivenTimes) {
    struct Case {
        const char* name;
        bool loop;
        float time;
        Vec2 root, hand;  // world places in the skeleton's space
        float armRotation, handScaleX, handScaleY;
    };
    // The arm's length of 50 laid along 135 degrees covers 50 / sqrt(2), about 35.36, on either
    // axis.
    float r = 50 / std::sqrt(2.0f);
    std::vector<Case> cases = {
        {"setup pose at the start", false, 0, {0, 0}, {10, 50}, 90, 1, 1},
        {"half way", false, 0.5f, {50, 0}, {60 - r, r}, 135, 1.5f, 2},
        {"the end", false, 1, {100, 0}, {60, 0}, 180, 2, 3},
        {"held after the end", false, 3.5f, {100, 0}, {60, 0}, 180, 2, 3},
        {"a loop starts over", true, 1.5f, {50, 0}, {60 - r, r}, 135, 1.5f, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Skeleton* s = add();
        ASSERT_TRUE(s->setAnimation(1, "wave", c.loop));
        // The pose is read only after an update, even in the case at time 0, where a step of zero
        // seconds applies the first keys.
        advance(s, c.time);
        const Skeleton::Bone* root = s->findBone("root");
        const Skeleton::Bone* arm = s->findBone("arm");
        const Skeleton::Bone* hand = s->findBone("hand");
        ASSERT_TRUE(root && arm && hand);
        EXPECT_NEAR(root->worldPosition().x, c.root.x, 1e-3);
        EXPECT_NEAR(root->worldPosition().y, c.root.y, 1e-3);
        EXPECT_NEAR(arm->rotation, c.armRotation, 1e-3);
        EXPECT_NEAR(hand->worldPosition().x, c.hand.x, 1e-3);
        EXPECT_NEAR(hand->worldPosition().y, c.hand.y, 1e-3);
        // The hand turns with its parent: counter-clockwise degrees as the file counts them.
        EXPECT_NEAR(std::remainder(hand->worldRotation() - c.armRotation, 360.0f), 0, 1e-3);
        EXPECT_NEAR(hand->scaleX, c.handScaleX, 1e-4);
        EXPECT_NEAR(hand->scaleY, c.handScaleY, 1e-4);
        // Only the skeleton of the current case may be in the scene. The tick of zero seconds runs
        // the engine once without moving time on.
        s->removeFromParent();
        eng.tick(0);
    }
}

// Frames are a sixtieth of a second here: 27 of them make 0.45 s, and 18 more make 0.75 s. The
// stepped first key keeps its angle of 0 right up to 0.5 s instead of sliding towards 30.
TEST_F(SkeletonTest, SteppedKeysHoldAndEngineFramesDriveTheTracks) {
    Skeleton* s = add();
    s->setAnimation(0, "step", false);
    frames(27);  // 0.45 s: still the first key
    EXPECT_NEAR(s->findBone("arm")->rotation, 90, 1e-3);
    frames(18);  // 0.75 s: half way from 30 to 60 (a Bezier curve is taken as linear)
    // The angle changes by 60 degrees a second in this stretch, so the 0.001 s allowed on the
    // track time below is already worth 0.06 degrees; hence the wider tolerance.
    EXPECT_NEAR(s->findBone("arm")->rotation, 90 + 45, 0.1);
    EXPECT_EQ(s->currentAnimation(0), "step");
    EXPECT_NEAR(s->trackTime(0), 0.75, 1e-3);
}

// The factor 2 takes the hand from (10, 50) to (20, 100). It must reach the translate keys as
// well, or the root would end at 100 instead of 200 and the animation would not fit the larger
// rig.
TEST_F(SkeletonTest, ScaleAtLoadScalesLengthsNotAngles) {
    Skeleton* s = add("puppet.json", "puppet.atlas", 2);
    EXPECT_NEAR(s->findBone("hand")->worldPosition().x, 20, 1e-3);
    EXPECT_NEAR(s->findBone("hand")->worldPosition().y, 100, 1e-3);
    s->setAnimation(1, "wave", false);
    advance(s, 1);
    EXPECT_NEAR(s->findBone("root")->worldPosition().x, 200, 1e-3);
    EXPECT_NEAR(s->findBone("arm")->rotation, 180, 1e-3);
}

// Time left over when one animation gives way is carried into the next, so the moment of change
// does not depend on the step length. With "wave" lasting 1 s, steps of 0.5 and 0.6 s leave
// "short" at 0.1 s. A finished one-shot with nothing behind it stays current and its track time
// keeps growing, here to 1.1 s.
TEST_F(SkeletonTest, QueuedAnimationsStartAfterTheOneBefore) {
    struct Step {
        // Seconds added on top of the earlier steps of the case, not a time from its start.
        float advance;
        const char* current;
        float time;  // of the current animation
        // Counts the animations still waiting, without the current one.
        size_t queued;
    };
    struct Case {
        const char* name;
        std::function<void(Skeleton&)> start;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"after a one-shot ends",
         [](Skeleton& s) {
             s.setAnimation(1, "wave", false);
             s.addAnimation(1, "short", false);
         },
         {{0.5f, "wave", 0.5f, 1}, {0.6f, "short", 0.1f, 0}, {1, "short", 1.1f, 0}}},
        {"after the loop cycle under way",
         [](Skeleton& s) {
             s.setAnimation(1, "wave", true);
             // At 1.3 s the loop is in its second cycle, which ends at 2 s, and "short" begins
             // there. Track time is not wrapped by looping: it reads 1.9 just before the change,
             // and 2.1 s in total leaves 0.1 for "short".
             s.update(1.3f);
             s.addAnimation(1, "short", false);
         },
         {{0.6f, "wave", 1.9f, 1}, {0.2f, "short", 0.1f, 0}}},
        {"a positive delay counts from the start of the one before",
         [](Skeleton& s) {
             s.setAnimation(1, "wave", true);
             // A positive delay replaces the wait for the end of the cycle: "short" starts at 0.4
             // s, so 0.5 s in total puts it at 0.1.
             s.addAnimation(1, "short", false, 0.4f);
         },
         {{0.3f, "wave", 0.3f, 1}, {0.2f, "short", 0.1f, 0}}},
        {"a negative delay starts it earlier",
         [](Skeleton& s) {
             s.setAnimation(1, "wave", false);
             // The delay is taken off the end of the animation before: 1 - 0.25 = 0.75 s, so at
             // 0.8 s "short" has run for 0.05.
             s.addAnimation(1, "short", false, -0.25f);
         },
         {{0.7f, "wave", 0.7f, 1}, {0.1f, "short", 0.05f, 0}}},
        {"queued behind a queued one",
         [](Skeleton& s) {
             s.setAnimation(1, "short", false);
             s.addAnimation(1, "wave", false);
             // The starts add up: "wave" begins at 0.25 s and the last "short" at 1.25 s, so 1.3 s
             // in total gives 0.05.
             s.addAnimation(1, "short", false);
         },
         {{0.2f, "short", 0.2f, 2}, {0.1f, "wave", 0.05f, 1}, {1, "short", 0.05f, 0}}},
        {"both ended within one step",
         [](Skeleton& s) {
             s.setAnimation(1, "short", false);
             s.addAnimation(1, "short", false);
             // A single update has to pass through two changes, at 0.25 and 0.5 s, leaving 0.1 of
             // its 0.6 s for "wave".
             s.addAnimation(1, "wave", false);
         },
         {{0.6f, "wave", 0.1f, 0}}},
        {"after one that already ended: at once",
         [](Skeleton& s) {
             s.setAnimation(1, "short", false);
             // "short" ended 1.75 s ago by now. The newcomer starts at the present moment and is
             // not dated back to that end, so its time is 0.1 after the next step and not 1.85.
             s.update(2);
             s.addAnimation(1, "wave", false);
         },
         {{0.1f, "wave", 0.1f, 0}}},
        {"on an empty track: after its delay",
         [](Skeleton& s) { s.addAnimation(2, "wave", false, 0.5f); },
         {{0.25f, "wave", -0.25f, 0}, {0.5f, "wave", 0.25f, 0}}},
        {"set drops what was queued",
         [](Skeleton& s) {
             s.setAnimation(1, "wave", false);
             s.addAnimation(1, "short", false);
             // Setting an animation cuts off the current one and empties the queue, so "short"
             // must not turn up even after "step" has ended.
             s.setAnimation(1, "step", false);
         },
         {{1.5f, "step", 1.5f, 0}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Skeleton* s = add();
        c.start(*s);
        // On an empty track the added animation becomes current at once, with its time below zero
        // while the delay runs: -0.5 at first, -0.25 after the first step. It is therefore never
        // counted as queued.
        int track = c.name == std::string("on an empty track: after its delay") ? 2 : 1;
        for (auto& step : c.steps) {
            advance(s, step.advance);
            EXPECT_EQ(s->currentAnimation(track), step.current);
            EXPECT_NEAR(s->trackTime(track), step.time, 1e-4);
            EXPECT_EQ(s->queuedAnimations(track), step.queued);
        }
        s->removeFromParent();
        eng.tick(0);
    }
}

TEST_F(SkeletonTest, AnimationWaitingOutItsDelayLeavesTheSetupPose) {
    Skeleton* s = add();
    s->addAnimation(1, "wave", false, 0.5f);
    advance(s, 0.25f);
    EXPECT_NEAR(s->findBone("arm")->rotation, 90, 1e-4);
    // One second in total less the delay of 0.5 puts "wave" half way, at 90 + 45 degrees.
    advance(s, 0.75f);  // 0.5 s into the animation
    EXPECT_NEAR(s->findBone("arm")->rotation, 135, 1e-3);
    // Higher tracks go over lower ones.
    s->setAnimation(3, "step", false);
    // "wave" is now at 0.6 s and alone would put the arm at 144 degrees. "step" still holds its
    // first angle of 0, and the higher track replaces the lower one's value instead of adding to
    // it, so the arm is back at 90.
    advance(s, 0.1f);
    EXPECT_NEAR(s->findBone("arm")->rotation, 90, 1e-3);
    EXPECT_NEAR(s->findBone("root")->worldPosition().x, 60, 1e-3);  // only the lower track keys it
}

// The game may write to a slot directly, and updates must leave that value alone unless a timeline
// keys the slot. Slot "3" starts with alpha 0 because the last two digits of its colour are 00.
TEST_F(SkeletonTest, SlotTimelinesAndSlotAlphaSetByTheGame) {
    Skeleton* s = add();
    ASSERT_NE(s->findSlot("3"), nullptr);
    EXPECT_EQ(s->findSlot("3")->color.a, 0);
    EXPECT_TRUE(s->setSlotAlpha("3", 1));
    s->setAnimation(1, "fade", false);
    // A quarter of the way from ffffffff to ff000000: red stays 1, while green and alpha drop to
    // 0.75.
    advance(s, 0.25f);
    // The game's alpha stays: no timeline of "fade" keys slot "3".
    EXPECT_EQ(s->findSlot("3")->color.a, 1);
    // This pointer is read again after a further update, so the test counts on slots being changed
    // in place.
    const Skeleton::Slot* body = s->findSlot("body");
    EXPECT_NEAR(body->color.g, 0.75, 1e-3);
    EXPECT_NEAR(body->color.a, 0.75, 1e-3);
    EXPECT_NEAR(body->color.r, 1, 1e-3);
    EXPECT_EQ(body->attachment, "body");  // before the attachment key: the setup attachment
    // 0.75 s is past the key at 0.5 whose name is null. An empty attachment name means that the
    // slot shows nothing.
    advance(s, 0.5f);
    EXPECT_EQ(body->attachment, "");
    EXPECT_FALSE(s->setSlotAlpha("nothere", 0));
    EXPECT_TRUE(isMissing("puppet.json:nothere"));
    // A failed request returns false and leaves the track as it was, with "fade" still current.
    EXPECT_FALSE(s->setAnimation(1, "nothere", false));
    EXPECT_EQ(s->currentAnimation(1), "fade");
    EXPECT_TRUE(isMissing("puppet.json:nothere"));
    // The order is alphabetical, not the one written in puppet(); nlohmann::json also sorts object
    // keys when it dumps the file.
    EXPECT_EQ(s->animationNames(), (std::vector<std::string>{"fade", "short", "step", "wave"}));
    EXPECT_NEAR(s->animationDuration("wave"), 1, 1e-6);
    // The duration is the time of the last key, even where that is the only one.
    EXPECT_NEAR(s->animationDuration("short"), 0.25, 1e-6);
}

// What a skeleton of one 20 x 10 region (left half red, right half green) draws at (384, 512).
struct DrawCase {
    const char* name;
    // Changes the puppet before its file is written; null leaves it as it is.
    std::function<void(json&)> editJson;
    std::string atlas;
    // Changes the loaded skeleton before it is drawn; null leaves it as it is.
    std::function<void(Skeleton&)> edit;
    std::vector<std::pair<Vec2, Color4B>> expect;  // offsets from (384, 512)
};

TEST_F(SkeletonTest, RegionsAreDrawnWithBonesAtlasAndConventions) {
    // The region is centred on the root and covers -10 to 10 across and -5 to 5 up. The first two
    // points lie inside its halves, and the other three lie just outside, where the black
    // background must show.
    auto upright = std::vector<std::pair<Vec2, Color4B>>{{{-5, 0}, kRed}, {{5, 0}, kGreen}, {{-12, 0}, kBlack},
                                                         {{12, 0}, kBlack}, {{0, 7}, kBlack}};
    // Keeps the copy of the region on the hand out of the picture, so the points test slot "body"
    // alone.
    auto hideArmSlot = [](json& j) { j["slots"][1]["color"] = "ffffff00"; };
    // The size stays that of the upright picture, 20 x 10, although the page stores the region as
    // 10 wide and 20 high.
    std::string sideways = "sideways.png\nbody\n  rotate: true\n  xy: 0, 0\n  size: 20, 10\n";
    // Of an original 30 wide, 10 were cut from the left. Stretched over an attachment 30 wide,
    // from -15 to 15, the kept part fills -5 to 15 and its colours meet at 5. That is why 1 is
    // red, 9 is green and -8 is empty.
    std::string stripped = "puppet.png\nbody\n  xy: 0, 0\n  size: 20, 10\n  orig: 30, 10\n  offset: 10, 0\n";
    // Gives the same numbers as the one above: bounds holds place and size, offsets holds the
    // offset and then the original size.
    std::string newer = "puppet.png\nsize: 20, 10\nbody\n  bounds: 0, 0, 20, 10\n  offsets: 10, 0, 30, 10\n";
    // The attachment's width has to match the original width of 30, stripped margin included, or
    // the picture would be squeezed.
    auto wide = [](json& j) { j["skins"][0]["attachments"]["body"]["body"]["width"] = 30; };
    // Angles in the file turn counter-clockwise, those of the node clockwise. A file angle of 90
    // takes the red end from (-5, 0) to (0, -5), while setRotation(90) takes it to (0, 5).
    std::vector<DrawCase> cases = {
        {"setup pose", hideArmSlot, kAtlas, nullptr, upright},
        {"a region stored turned in its page", hideArmSlot, sideways, nullptr, upright},
        {"whitespace stripped from the left", [&](json& j) { hideArmSlot(j); wide(j); }, stripped, nullptr,
         {{{1, 0}, kRed}, {{9, 0}, kGreen}, {{-8, 0}, kBlack}, {{16, 0}, kBlack}}},
        {"the newer atlas spelling", [&](json& j) { hideArmSlot(j); wide(j); }, newer, nullptr,
         {{{1, 0}, kRed}, {{9, 0}, kGreen}, {{-8, 0}, kBlack}}},
        {"the older skins object", [&](json& j) {
             hideArmSlot(j);
             // The older form is an object from skin name straight to attachments, in place of a
             // list of skins that carry a name.
             json skins = {{"default", j["skins"][0]["attachments"]}};
             j["skins"] = skins;
         }, kAtlas, nullptr, upright},
        {"a bone turned 90 counter-clockwise", [&](json& j) { hideArmSlot(j); j["bones"][0]["rotation"] = 90; },
         kAtlas, nullptr, {{{0, -5}, kRed}, {{0, 5}, kGreen}, {{-8, 0}, kBlack}, {{0, 12}, kBlack}}},
        {"an attachment turned 90 counter-clockwise", [&](json& j) {
             hideArmSlot(j);
             j["skins"][0]["attachments"]["body"]["body"]["rotation"] = 90;
         }, kAtlas, nullptr, {{{0, -5}, kRed}, {{0, 5}, kGreen}}},
        {"the node turned 90 clockwise", hideArmSlot, kAtlas, [](Skeleton& s) { s.setRotation(90); },
         {{{0, 5}, kRed}, {{0, -5}, kGreen}, {{-8, 0}, kBlack}, {{0, -12}, kBlack}}},
        {"the node mirrored", hideArmSlot, kAtlas, [](Skeleton& s) { s.setScaleX(-1); },
         {{{-5, 0}, kGreen}, {{5, 0}, kRed}}},
        {"attachment offset and scale", [&](json& j) {
             hideArmSlot(j);
             auto& a = j["skins"][0]["attachments"]["body"]["body"];
             a["x"] = 100;
             // Doubling the height makes the region reach from -10 to 10, so the points at 8 and
             // -8 are covered only if the scale is applied. Their x values lie around the new
             // centre at 100.
             a["scaleY"] = 2;
         }, kAtlas, nullptr, {{{95, 8}, kRed}, {{105, -8}, kGreen}, {{-5, 0}, kBlack}}},
        {"a hidden slot shows when the game sets its alpha", nullptr, kAtlas,
         [](Skeleton& s) {
             s.setSlotAlpha("body", 0);
             s.setSlotAlpha("3", 1);
         },
         // slot "3" hangs on the hand, at (10, 50), turned 90: red below, green above
         {{{10, 45}, kRed}, {{10, 55}, kGreen}, {{-5, 0}, kBlack}}},
        {"the slot colour tints", hideArmSlot, kAtlas,
         [](Skeleton& s) { s.findSlot("body")->color = {0, 1, 0, 1}; }, {{{-5, 0}, kBlack}, {{5, 0}, kGreen}}},
        {"node opacity and slot alpha multiply", hideArmSlot, kAtlas,
         [](Skeleton& s) {
             s.setOpacity(128);
             // 128 / 255 times 0.5 is about 0.25, which leaves 64 of 255 over the black
             // background.
             s.setSlotAlpha("body", 0.5f);
         },
         {{{-5, 0}, {64, 0, 0, 255}}, {{5, 0}, {0, 64, 0, 255}}}},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        json j = puppet();
        if (c.editJson) c.editJson(j);
        // Fresh file names for every case keep anything loaded under an earlier name from standing
        // in for the edited files.
        std::string name = "case" + std::to_string(n++);
        put(name + ".json", j.dump());
        put(name + ".atlas", c.atlas);
        Skeleton* s = add(name + ".json", name + ".atlas");
        ASSERT_TRUE(s->isLoaded());
        if (c.edit) c.edit(*s);
        for (auto& [at, colour] : c.expect) {
            Color4B got = shownAt(384 + at.x, 512 + at.y);
            // A difference of 2 leaves room for rounding when colours are blended. Alpha is not
            // compared.
            EXPECT_NEAR(got.r, colour.r, 2) << "at " << at.x << ", " << at.y;
            EXPECT_NEAR(got.g, colour.g, 2) << "at " << at.x << ", " << at.y;
            EXPECT_NEAR(got.b, colour.b, 2) << "at " << at.x << ", " << at.y;
        }
        s->removeFromParent();
        eng.tick(0);
    }
    // The message is evaluated only when the check fails, so begin() is not read while the set is
    // empty.
    EXPECT_TRUE(eng.files().missing().empty()) << *eng.files().missing().begin();
}

// Loading is all or nothing: a single wrong value rejects the whole skeleton, even where the fault
// lies in one animation and the bones are sound. Calls on the rejected skeleton must still return
// false, null or empty, and it must get through frames.
TEST_F(SkeletonTest, DamagedSkeletonShowsNothing) {
    struct Case {
        const char* name;
        std::function<std::string()> text;  // null: the file is not written
    };
    // Captures the edit by value, because the returned function runs later, when the case writes
    // its file.
    auto edited = [](std::function<void(json&)> f) {
        return [f] {
            json j = puppet();
            f(j);
            return j.dump();
        };
    };
    std::vector<Case> cases = {
        {"missing.json", nullptr},
        {"cut.json", [] { std::string t = puppet().dump(); return t.substr(0, t.size() / 2); }},
        {"text.json", [] { return std::string("not json at all"); }},
        {"array.json", [] { return std::string("[1, 2, 3]"); }},
        {"nobones.json", edited([](json& j) { j.erase("bones"); })},
        {"orphan.json", edited([](json& j) { j["bones"][2]["parent"] = "nobody"; })},
        {"slotbone.json", edited([](json& j) { j["slots"][0]["bone"] = "nobody"; })},
        {"wordfornumber.json", edited([](json& j) { j["bones"][1]["x"] = "ten"; })},
        {"badcolour.json", edited([](json& j) { j["slots"][0]["color"] = "redish"; })},
        {"timelinebone.json", edited([](json& j) { j["animations"]["wave"]["bones"]["nobody"] = j["animations"]["wave"]["bones"]["arm"]; })},
        {"keysnotlist.json", edited([](json& j) { j["animations"]["wave"]["bones"]["arm"]["rotate"] = 5; })},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) put(c.name, c.text());
        Skeleton* s = add(c.name);
        EXPECT_FALSE(s->isLoaded());
        EXPECT_TRUE(isMissing(c.name));
        // The file name is kept after a failed load, so the node can still say what it was meant
        // to show.
        EXPECT_EQ(s->picture(), c.name);
        EXPECT_FALSE(s->setAnimation(1, "wave", true));
        EXPECT_FALSE(s->addAnimation(1, "wave", true));
        EXPECT_EQ(s->findBone("root"), nullptr);
        EXPECT_FALSE(s->setSlotAlpha("body", 1));
        EXPECT_TRUE(s->animationNames().empty());
        frames(3);
        // This is 5 left of the centre, where the intact puppet shows red.
        EXPECT_EQ(shownAt(379, 512), kBlack);
        s->removeFromParent();
        eng.tick(0);
    }
    // Only the files are recorded, not every name asked of them.
    EXPECT_FALSE(isMissing("missing.json:wave"));
}

// Bones need only the JSON, so a bad atlas costs the pictures and nothing else: the skeleton
// counts as loaded and its animations play.
TEST_F(SkeletonTest, DamagedAtlasPosesButShowsNothing) {
    struct Case {
        const char* name;
        std::string text;  // empty: not written
        // The name recorded tells where it failed: the atlas for text that cannot be used, the
        // page for a picture that cannot be had, and atlas:region for a region that the atlas
        // lacks.
        std::string missing;
    };
    // Puts a real picture one level above the folders under assets, so "../escape.png" is reported
    // because the name is refused and not because there is no such file.
    writeFile(assets / "escape.png", readFile(asset("puppet.png")));
    std::vector<Case> cases = {
        {"missing.atlas", "", "missing.atlas"},
        {"letters.atlas", "puppet.png\nbody\n  xy: a, b\n  size: 20, 10\n", "letters.atlas"},
        {"short.atlas", "puppet.png\nbody\n  xy: 0\n  size: 20, 10\n", "short.atlas"},
        {"negative.atlas", "puppet.png\nbody\n  xy: 0, 0\n  size: -20, 10\n", "negative.atlas"},
        {"oddturn.atlas", "puppet.png\nbody\n  rotate: 45\n  xy: 0, 0\n  size: 20, 10\n", "oddturn.atlas"},
        {"nopage.atlas", "size: 20,10\n", "nopage.atlas"},
        {"empty.atlas", "\n\n", "empty.atlas"},
        {"escape.atlas", "../escape.png\nbody\n  xy: 0, 0\n  size: 20, 10\n", "../escape.png"},
        {"nopicture.atlas", "gone.png\nbody\n  xy: 0, 0\n  size: 20, 10\n", "gone.png"},
        {"noregion.atlas", "puppet.png\nleg\n  xy: 0, 0\n  size: 20, 10\n", "noregion.atlas:body"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) put(c.name, c.text);
        Skeleton* s = add("puppet.json", c.name);
        EXPECT_TRUE(s->isLoaded());
        // The fault is recorded at load, before anything is drawn.
        EXPECT_TRUE(isMissing(c.missing));
        EXPECT_TRUE(s->setAnimation(1, "wave", false));
        advance(s, 0.5f);
        EXPECT_NEAR(s->findBone("root")->worldPosition().x, 50, 1e-3);
        // The root has moved 50 to the right, so these two points would be red and green if the
        // region were drawn.
        EXPECT_EQ(shownAt(384 + 45, 512), kBlack);
        EXPECT_EQ(shownAt(384 + 55, 512), kBlack);
        s->removeFromParent();
        eng.tick(0);
    }
}
