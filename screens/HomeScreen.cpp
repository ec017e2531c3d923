/*
 * Builds the title screen from sprites that slide or grow into place, then answers taps and the
 * Back key. build() creates the sprites and starts the entrances; callbacks at the end of those
 * entrances start the endless loops, so changing an entrance's timing also shifts its loop.
 * onTouchBegan() passes a touch to one tap handler. The global `music` flag drives both the sound
 * button's picture and the volumes set by applySound().
 */
#include "screens/HomeScreen.h"

#include "app/AdHelper.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/action/Flip.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/host/HostBridge.h"
#include "engine/host/UrlOpener.h"
#include "engine/scene/Sprite.h"
#include "screens/AlertBox.h"

using namespace engine;

namespace {
// Rows of the corner buttons and the characters' line, from the device-class globals.
float upperRow() { return float(846 + iWidth + iWidthX); }
float lowerRow() { return float(768 + iWidth + iWidthX); }
// The characters move with half of iWidthX and ignore iWidth, unlike the button rows, which add
// both in full.
float characterY() { return float(260 + iWidthX / 2); }

// Waits, then slides by dx over 0.5 s.
void slideIn(Node* n, float delay, float dx, ActionPtr then = nullptr) {
    std::vector<ActionPtr> steps;
    steps.push_back(DelayTime::create(delay));
    steps.push_back(MoveBy::create(0.5f, {dx, 0}));
    // The callback joins the same sequence, so it runs when the slide has ended; null adds no
    // step.
    if (then) steps.push_back(std::move(then));
    n->runAction(Sequence::create(std::move(steps)));
}

// The particle is a child placed at the node's centre, so it follows the node's moves and scale.
void sparkleOn(Node* n) {
    Size s = n->contentSize();
    addParticle(n, "Star_small.plist", {s.width / 2, s.height / 2});
}

}  // namespace

bool HomeScreen::build() {
    flushTextures();
    SelectedView = 1;
    if (Audio* audio = Engine::get().audio()) {
        audio->stopMusic();
        audio->playMusic("BG1.mp3", true);
    }

    // The start x plus the slide gives the resting place: -260 + 300 = 40 on the left, 1030 - 300
    // = 730 on the right. These buttons are made before the background, and z 100 keeps them in
    // front of it.
    sound_ = named(createSprite(this, music ? "BtnSound_on.png" : "BtnSound_Off.png", {-260, upperRow()}, 100), "sound");
    slideIn(sound_, 0.3f, 300);
    share_ = named(createSprite(this, "Btnshare.png", {-260, lowerRow()}, 100), "share");
    slideIn(share_, 0.5f, 300);
    rate_ = named(createSprite(this, "BtnRate_Us.png", {1030, upperRow()}, 100), "rate");
    slideIn(rate_, 0.3f, -300);
    // The tag serves as the turn marker for startCornerPulse(): 1 means Rate pulses next.
    rate_->setTag(1);
    moreGames_ = named(createSprite(this, "BtnMoreGame.png", {1030, lowerRow()}, 100), "moreGames");
    moreGames_->setScale(0);
    slideIn(moreGames_, 0.5f, -300, CallFunc::create([this] { startCornerPulse(); }));

    background_ = named(createSprite(this, "MainBG.jpg", {384, 512}), "background");
    play_ = named(createSprite(this, "MainPaly2.png", {384, 300}, 10), "play");
    // Play has no size until startPlayIdle() grows it, once the right character has arrived at 0.2
    // + 0.5 = 0.7 s.
    play_->setScale(0);
    sparkleOn(play_);
    title_ = named(createSprite(this, "MainTitle.png", {401.59f, float(650 + iWidth + iWidthX)}), "title");
    title_->setScale(0);
    sparkleOn(title_);
    startTitleEntrance();

    leftCharacter_ = named(createSprite(this, "MainGirl2.png", {-235, characterY()}), "leftCharacter");
    slideIn(leftCharacter_, 0.2f, 400);
    // No distance and a height of 3, so the character bobs in place while the slide carries it in.
    leftCharacter_->runAction(RepeatForever::create(JumpBy::create(3.0f, {0, 0}, 3, 1)));
    rightCharacter_ = named(createSprite(this, "MainGirl1.png", {1000, characterY()}), "rightCharacter");
    slideIn(rightCharacter_, 0.2f, -400, CallFunc::create([this] { startPlayIdle(); }));
    addParticle(this, "Star_small.plist", {125, 500});
    addParticle(this, "Star_small.plist", {375, 246});

    // The whole layer is squeezed vertically, and the background is stretched to make up for it:
    // 0.8 * 1.26 is about 1.01, and 0.63 * 1.67 about 1.05.
    setScaleY(isIphoneX ? 0.63f : 0.8f);
    background_->setScaleY(isIphoneX ? 1.67f : 1.26f);
    applySound();
    scheduleOnce([this] { IdelEffect(); }, 2.0f, "IdelEffect");
    return true;
}

void HomeScreen::startTitleEntrance() {
    float restY = float(840 + iWidth + iWidthX);
    // The entrance lasts 1.0 + 0.3 + 0.3 + 0.6 = 2.2 s and ends at scale 0.8, the scale at which
    // each round of the idle loop also ends.
    title_->runAction(Sequence::create(
        DelayTime::create(1.0f), Spawn::create(ScaleTo::create(0.3f, 1.0f), MoveTo::create(0.3f, {378.6f, restY})),
        ScaleTo::create(0.3f, 0.8f), JumpBy::create(0.6f, {0, 0}, -15, 2),
        // The endless idle loop takes over once the entrance is done.
        CallFunc::create([this] {
            // Narrowing the width to 0 and widening it again, with the flip switched on and then
            // off, looks like a full turn.
            title_->runAction(RepeatForever::create(Sequence::create(
                Spawn::create(ScaleTo::create(0.25f, 0, 0.8f), FlipX::create(true)),
                Spawn::create(ScaleTo::create(0.25f, 0.8f, 0.8f), FlipX::create(false)), ScaleTo::create(1.0f, 0.87f),
                ScaleTo::create(1.0f, 0.8f), JumpBy::create(2.0f, {0, 0}, -15, 2), DelayTime::create(0.5f))));
        })));
}

void HomeScreen::startPlayIdle() {
    // The turns add up to zero (15 - 15 - 15 + 15), so the button does not tilt further with each
    // round.
    play_->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.25f, 1.0f), Repeat::create(JumpBy::create(1.0f, {0, 0}, 25, 2), 2), ScaleTo::create(0.25f, 0.8f),
        RotateBy::create(0.3f, 15), RotateBy::create(0.3f, -15), RotateBy::create(0.3f, -15),
        RotateBy::create(0.3f, 15))));
}

void HomeScreen::startCornerPulse() {
    // Rate and More Games take turns, so each pulses every 4 s.
    schedule(
        [this](float) {
            if (rate_->tag() == 1) {
                rate_->setTag(2);
                pressPulse(rate_, 3);
            } else {
                rate_->setTag(1);
                pressPulse(moreGames_, 3);
            }
        },
        2.0f, "CornerPulse");
}

// Call once: each call adds another endless hop to the character.
void HomeScreen::IdelEffect() { rightCharacter_->runAction(RepeatForever::create(JumpBy::create(3.0f, {0, 0}, 3, 1))); }

void HomeScreen::ReplaceScene() { ShowLevelMap(); }

void HomeScreen::applySound() {
    Audio* audio = Engine::get().audio();
    if (!audio) return;
    // Muting sets the volumes to 0 and leaves the music running, so unmuting needs no restart.
    audio->setEffectsVolume(music ? 1.0f : 0.0f);
    audio->setMusicVolume(music ? 0.1f : 0.0f);
}

bool HomeScreen::onTouchBegan() {
    // The order decides between overlapping buttons: the first one hit takes the touch.
    if (hit(play_)) tapPlay();
    else if (hit(rate_)) tapRate();
    else if (hit(moreGames_)) tapMoreGames();
    else if (hit(share_)) tapShare();
    else if (hit(sound_)) tapSound();
    return true;
}

void HomeScreen::tapPlay() {
    // Touch goes off first, so a second tap cannot schedule another scene change.
    DisableTouch();
    // The idle loop may be cut off mid-tilt or mid-scale, so both are reset before the press
    // animation.
    play_->stopAllActions();
    play_->setScale(1);
    play_->setRotation(0);
    play_->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.2f), CallFunc::create([this] {
        playEffect("Sparkle 4.mp3");
        addParticle(this, "PlayLeaf.plist", play_->position(), 100000);
    })));
    // The leaves start after 0.2 + 0.2 = 0.4 s, which leaves them about 1.1 s before the scene
    // changes.
    scheduleOnce([this] { ReplaceScene(); }, 1.5f, "ReplaceScene");
}

void HomeScreen::tapRate() {
    playEffect(kMenuClick);
    pressPulse(rate_);
    AdHelper::OpenRate();
}

void HomeScreen::tapMoreGames() {
    playEffect(kMenuClick);
    pressPulse(moreGames_);
    if (HostBridge* host = Engine::get().host()) host->urlOpener().open(VELMORA_MORE_GAMES_URL);
}

void HomeScreen::tapShare() {
    // An empty 3 s delay acts as the lock: while any action runs on the button, further taps are
    // ignored. The entrance slide counts too, so Share does not respond during its first second.
    if (share_->numberOfRunningActions() > 0) return;
    share_->runAction(DelayTime::create(3.0f));
    playEffect(kMenuClick);
    pressPulse(share_);
    struct Saved {
        float layerY, backgroundY;
        Vec2 title;
    };
    // Shared by both callbacks, which may run after this method has returned: the first fills it,
    // the second restores from it.
    auto saved = std::make_shared<Saved>();
    Sprite* buttons[] = {sound_, rate_, share_, moreGames_};
    CaptureAndShare(
        this,
        [=, this] {
            *saved = {scaleY(), background_->scaleY(), title_->position()};
            // For the picture, the squeeze is undone, the title takes its resting place without
            // the device offsets, and the corner buttons disappear.
            setScaleY(1);
            background_->setScaleY(1);
            title_->setPosition(378.6f, 840);
            for (Sprite* b : buttons) b->setVisible(false);
        },
        [=, this] {
            setScaleY(saved->layerY);
            background_->setScaleY(saved->backgroundY);
            title_->setPosition(saved->title);
            for (Sprite* b : buttons) b->setVisible(true);
        });
}

void HomeScreen::tapSound() {
    playEffect(kMenuClick);
    pressPulse(sound_);
    // The flag must flip before the next two lines, which both read it.
    music = !music;
    sound_->setPicture(music ? "BtnSound_on.png" : "BtnSound_Off.png");
    applySound();
}

// Passing true selects the quit question, so Yes ends the engine instead of showing the level map.
void HomeScreen::onBackKey() { ToggleAlertBox(this, true); }
