// The title screen: sound states, share, rate and More Games.
#include "app/Globals.h"
#include "app/SceneFrame.h"
#include "screens/HomeScreen.h"
#include "engine/audio/Audio.h"
#include "engine/host/recorder/RecorderHost.h"
#include "tests/support/Harness.h"

using namespace engine;
using velmora::test::Harness;

namespace {
// Counts the share requests since the last call: takeCalls empties the host's list, so a second
// count does not include the first, and calls of other methods are dropped with it. The picture's
// name is checked on the way.
int shareRequests(Harness& h) {
    int n = 0;
    for (auto& call : h.recorderHost()->takeCalls())
        if (call.method == "SaveImageAndroidJNI") {
            EXPECT_EQ(call.argument.value_or(""), "Ornavelle.png");
            ++n;
        }
    return n;
}
}  // namespace

TEST(HomeScreen, SoundToggleSilencesAndRestores) {
    Harness h;
    h.advance(1.2);  // the buttons are in place after 1 s
    h.tapNode("sound");
    EXPECT_FALSE(music);
    EXPECT_EQ(h.node("sound").picture(), "BtnSound_Off.png");
    // Sound off means volume 0 for both effects and music; neither is stopped.
    EXPECT_EQ(h.audio().effectsVolume(), 0.0f);
    EXPECT_EQ(h.audio().musicVolume(), 0.0f);
    // The music runs on silently, so sound on is audible at once.
    EXPECT_EQ(h.audio().log().musicFile(), "BG1.mp3");
    h.advance(0.5);
    h.tapNode("sound");
    EXPECT_TRUE(music);
    EXPECT_EQ(h.node("sound").picture(), "BtnSound_on.png");
    // Music comes back at a tenth of full volume, effects at full.
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 1.0f);
}

TEST(HomeScreen, ComesUpSilentWhenSoundWasSwitchedOff) {
    Harness h;
    // Set after the harness is up, because the harness starts with a title screen of its own; only
    // the second one, made below, sees the change.
    music = false;
    // A new title screen reads `music` at creation.
    h.engine().replaceScene(SceneFrame::createScene<HomeScreen>());
    h.frames(1);
    EXPECT_EQ(h.node("sound").picture(), "BtnSound_Off.png");
    EXPECT_EQ(h.audio().musicVolume(), 0.0f);
    EXPECT_EQ(h.audio().log().musicFile(), "BG1.mp3");
}

TEST(HomeScreen, OneScreenshotForTwoShareTapsWithinThreeSeconds) {
    Harness h;
    h.advance(1.2);
    h.tapNode("share");
    h.advance(1.0);
    h.tapNode("share");
    h.advance(1.0);
    // The taps were at 1.2 s and 2.2 s. The guard set by the first lasts until 4.2 s, so the
    // second is ignored.
    EXPECT_EQ(shareRequests(h), 1);
    auto files = h.dump()["files"];
    EXPECT_NE(std::find(files.begin(), files.end(), "Ornavelle.png"), files.end());
    h.advance(1.5);  // the 3 s guard is over
    // Now at 4.7 s, past the guard. The count below is 1 and not 2 because the earlier request was
    // already taken.
    h.tapNode("share");
    h.advance(0.5);
    EXPECT_EQ(shareRequests(h), 1);
}

TEST(HomeScreen, TallFrameCaptureRestoresTheScales) {
    velmora::SessionOptions o;
    o.frame = {1125, 2436};
    Harness h(o);
    h.advance(2.5);
    // The screen's own layer is the scene's first child.
    Node* layer = h.scene()->children().front();
    Node& background = h.node("background");
    EXPECT_FLOAT_EQ(layer->scaleY(), 0.63f);
    EXPECT_FLOAT_EQ(background.scaleY(), 1.67f);
    // The title's place is noted before the capture, which must leave it unmoved.
    Vec2 title = h.node("title").position();
    h.tapNode("share");
    // No time is advanced after the tap: the capture must have put the scales back by the time the
    // tap returns, not in a later animation.
    EXPECT_FLOAT_EQ(layer->scaleY(), 0.63f);
    EXPECT_FLOAT_EQ(background.scaleY(), 1.67f);
    EXPECT_EQ(h.node("title").position(), title);
    EXPECT_TRUE(h.node("rate").isVisible());
    // The request reaches the host only some time after the tap, so the clock has to run before it
    // is counted.
    h.advance(0.4);
    EXPECT_EQ(shareRequests(h), 1);
}

TEST(HomeScreen, RateAndMoreGamesGoToTheHost) {
    Harness h;
    h.advance(1.2);
    h.tapNode("rate");
    auto calls = h.recorderHost()->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "openRatePage");
    // JNI notation for a method that takes nothing and returns nothing.
    EXPECT_EQ(calls[0].signature, "()V");
    // More Games has scale 0 except while it pulses; catch it mid-pulse.
    Node& more = h.node("moreGames");
    // The pulse goes into negative scale, so the loop waits for a value below zero. The limit of
    // 600 frames makes a button that never pulses fail at the next line instead of hanging the
    // test.
    for (int i = 0; i < 600 && more.scaleX() > -0.09f; ++i) h.frames(1);
    ASSERT_LT(more.scaleX(), -0.08f);
    // The centre is taken and tapped in the same frame, while the button has a size to hit.
    h.tap(h.centreOf(more));
    auto urls = h.recorderHost()->urls().takeOpened();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], VELMORA_MORE_GAMES_URL);
}

TEST(HomeScreen, CharactersSlideInWhileTheyHop) {
    Harness h;
    h.advance(1.0);
    // The slide is over after 1 s, so x is exact but for rounding, while y is still moving with
    // the hop.
    EXPECT_NEAR(h.node("leftCharacter").position().x, 165, 1e-3);
    EXPECT_NEAR(h.node("rightCharacter").position().x, 600, 1e-3);
    // The ground is at y 260 and the hop adds up to 3, so y lies above 260 and no higher than 263.
    EXPECT_GT(h.node("leftCharacter").position().y, 260);  // mid-hop, 3 units at most
    EXPECT_LE(h.node("leftCharacter").position().y, 263 + 1e-3);
}
