#include "screens/LevelScroll.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Globals.h"
#include "app/LevelPictures.h"
#include "app/Navigation.h"
#include "app/Progress.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Skeleton.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace level_map;

namespace {
// A random number as a fraction of the largest one, 0 to 1.
float unit(uint32_t r) { return float(double(r) / 4294967295.0); }

// Scale over `seconds` down by 0.1 on both axes and back, from the node's scale now, for ever.
void pulseForever(Node* n, float seconds) {
    float sx = n->scaleX(), sy = n->scaleY();
    n->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(seconds, sx - 0.1f, sy - 0.1f), ScaleTo::create(seconds, sx, sy))));
}

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}
}  // namespace

bool LevelScroll::build() {
    // The engine keeps no cache besides the textures, so the flush is the whole purge.
    flushTextures();
    if (Audio* audio = Engine::get().audio()) {
        audio->stopMusic();
        audio->playMusic("BG2.mp3", true);
    }
    SeletedDesign = 0;

    for (Vec2 p : kSky) addParticle(this, "SkyParticle.plist", p, 100000)->setName("sky");

    scroll_ = addChild(Layer::create());
    scroll_->setName("scroll");
    if (isFirst) {
        // The first visit of a run shows the whole road: from the top down to house 1.
        isFirst = false;
        LevelY = kBottomY;
        scroll_->setPositionY(kFirstVisitStartY);
        scroll_->runAction(
            Sequence::create(DelayTime::create(0.3f), MoveTo::create(2.0f, {0, float(kBottomY)})));
    } else {
        scroll_->setPositionY(float(LevelY));
    }

    buildMap();

    menu_ = createSprite(this, "Btnmenu.png", kMenuStart, 100);
    menu_->setName("menu");
    menu_->setScaleY(BtnX);
    menu_->runAction(MoveBy::create(0.5f, {300, 0}));

    buildHouses();
    createSprite(scroll_, "LevelBG_MapName.png", kMapName)->setName("mapName");
    int newest = ReadProgress(kNewOpenLevel);
    // Only a house that exists pulses ("NewOpenLevel" 22 marks none; an absent key reads 0).
    if (newest >= 1 && newest <= kHouseCount) {
        pulseForever(openHouse(newest), 0.5f);
        pulseForever(nameSign(newest), 0.5f);
    }
    // The level a player most likely starts next is decoded while the map is up.
    DecodeLevelPicturesAhead(newest >= 1 && newest <= kHouseCount ? newest : std::clamp(unlocked_, 1, kHouseCount));
    for (const Tree& t : kTrees) {
        Sprite* tree = createSprite(scroll_, t.picture, t.position);
        tree->setName("tree");
        tree->setTag(1);
    }

    BirdFlying();
    CloudGenerate();
    schedule([this](float) { CloudGenerate(); }, 5.0f, "CloudGenerate");

    scroll_->setScaleY(0.8f);
    if (isIphoneX) menu_->setScaleY(0.68f);
    return true;
}

void LevelScroll::buildMap() {
    sun_ = scroll_->addChild(Skeleton::create("Sun.json", "Sun.atlas", 1), 500);
    sun_->setName("sun");
    sun_->setPosition(kSun);
    sun_->setAnimation(1, "Idle", true);
    sun_->setScale(0.5f);

    // Three birds flying as one flock: two ride on the first.
    bird_ = scroll_->addChild(Skeleton::create("Bird.json", "Bird.atlas"), 500);
    bird_->setName("bird");
    bird_->setPosition(kBird);
    bird_->setAnimation(1, "animation", true);
    bird_->setScale(1.5f);
    for (int i = 0; i < 2; ++i) {
        Skeleton* mate = bird_->addChild(Skeleton::create("Bird.json", "Bird.atlas"), 500);
        mate->setName(i == 0 ? "bird2" : "bird3");
        mate->setPosition(kFlockMates[i]);
        mate->setAnimation(1, "animation", true);
        if (i == 1) mate->setScale(1.1f);
    }

    Sprite* map = createBackground(scroll_, "LevelBG_Map.jpg");
    map->setName("map");
    map->setPosition(kMapPicture);
    Sprite* foot = createSprite(scroll_, "Level_BGpart.jpg", kMapFoot);
    foot->setName("mapFoot");
    foot->setTag(1);
}

void LevelScroll::buildHouses() {
    unlocked_ = ReadProgress(kUnlockLevel);
    for (int n = 1; n <= kHouseCount; ++n) {
        Vec2 at = kHouses[n - 1];
        openHouses_[n - 1] = createSprite(scroll_, numbered("Level_House%d.png", n), at);
        openHouses_[n - 1]->setName(numbered("house%d", n));
        lockedHouses_[n - 1] = createSprite(scroll_, numbered("Level_LockHouse%d.png", n), at);
        lockedHouses_[n - 1]->setName(numbered("lock%d", n));
        signs_[n - 1] = createSprite(scroll_, numbered("LevelName%d.png", n), at);
        signs_[n - 1]->setName(numbered("sign%d", n));
    }
    for (int n = 1; n <= kHouseCount; ++n) {
        bool open = isOpen(n);
        openHouse(n)->setOpacity(open ? 255 : 0);
        lockedHouse(n)->setOpacity(open ? 0 : 255);
    }
}

void LevelScroll::BirdFlying() {
    Random& random = Engine::get().random();
    bool toLeft = random.next() % 2 == 1;
    float y = float(100 + random.next() % 1001);
    float pause = 2 + 2 * unit(random.next());
    bird_->setScaleX(toLeft ? -1.5f : 1.5f);
    bird_->setPosition(toLeft ? 900.0f : -150.0f, y);
    bird_->runAction(Sequence::create(MoveTo::create(7.0f, {toLeft ? -250.0f : 1050.0f, y}), DelayTime::create(pause),
                                      CallFunc::create([this] { BirdFlying(); })));
}

void LevelScroll::CloudGenerate() {
    Random& random = Engine::get().random();
    float scale = 0.7f + 0.5f * unit(random.next());
    // Three height bands: low, middle, high.
    float y = 0;
    switch (random.next() % 3) {
    case 0: y = float(100 + random.next() % 201); break;
    case 1: y = float(400 + random.next() % 201); break;
    default: y = float(700 + random.next() % 301); break;
    }
    float seconds = 10 + 3 * unit(random.next());
    Sprite* cloud = createSprite(scroll_, "LevelCloud.png", {900, y}, 600);
    cloud->setName("cloud");
    cloud->setScale(scale);
    cloud->runAction(Sequence::create(MoveBy::create(seconds, {-1000, 0}), RemoveSelf::create()));
}

bool LevelScroll::scrolling() const { return scroll_->numberOfRunningActions() > 0; }

bool LevelScroll::onTouchBegan() {
    downY_ = lastDragY_ = int(touchPoint().y);
    // The menu button works even during the first visit's scroll.
    if (menu_->boundingBox().contains(touchPoint())) {
        DisableTouch();
        playEffect(kToolClick);
        float sx = menu_->scaleX(), sy = menu_->scaleY();
        menu_->runAction(Sequence::create(ScaleTo::create(0.15f, sx - 0.1f, sy - 0.1f), ScaleTo::create(0.15f, sx, sy),
                                          CallFunc::create(ShowTitleScreen)));
    }
    return true;
}

void LevelScroll::onTouchMoved() {
    if (scrolling()) return;
    float y = touchPoint().y;
    scroll_->setPositionY(scroll_->position().y + (y - float(lastDragY_)));
    lastDragY_ = int(y);
    // The layer stops at the ends, and LevelY remembers where it stopped: a flick past an end must
    // not open the next visit beyond the map.
    int reached = int(scroll_->position().y);
    if (reached >= kBottomLimit) scroll_->setPositionY(kBottomY);
    if (reached <= kTopLimit) scroll_->setPositionY(kTopY);
    LevelY = int(scroll_->position().y);
}

void LevelScroll::onTouchEnded() {
    if (scrolling()) return;
    // A drag of more than a few units was a scroll, not a tap.
    if (std::abs(lastDragY_ - downY_) > kTapSlop) return;
    Vec2 onMap = scroll_->convertToNodeSpace(convertToWorldSpace(touchPoint()));
    for (int n = 1; n <= kHouseCount; ++n) {
        Sprite* house = openHouse(n);
        if (isOpen(n) && house->boundingBox().contains(onMap)) {
            startLevel(n);
            return;
        }
    }
}

void LevelScroll::startLevel(int level) {
    pressPulse(openHouse(level));
    pressPulse(nameSign(level));
    // Off until the level replaces the map, so a second tap starts nothing.
    DisableTouch();
    playEffect(kMenuClick);
    playEffect("Sparkle 3.mp3");
    addParticle(this, "LevelSparcle.plist", touchPoint(), 100000)->setName("houseSparkle");
    SelectedView = level;
    scheduleOnce(
        [this] {
            // A level that is not in the game yet leaves the map as it was.
            if (!StartLevel(SelectedView)) EnableTouch();
        },
        1.5f, "LevelLauncher");
}

void LevelScroll::onBackKey() {
    DisableKeyback();
    DisableTouch();
    ShowTitleScreen();
}
