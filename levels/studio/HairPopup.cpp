/*
 * Turns the first tap that lands on a card into the picked style. The number travels to the next
 * scene through the global SelectedHair, which HairSetup reads when it builds, so it is written
 * before the scene change is scheduled.
 */
#include "levels/studio/HairPopup.h"

#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/HairSetup.h"

using namespace engine;
using namespace hairstyle;

bool HairPopup::buildLevel() {
    addBackground("HS_BG.jpg");
    for (int n = 1; n <= kStyles; ++n) {
        const std::string name = "hair" + std::to_string(n);
        choices_[size_t(n - 1)] =
            named(createSprite(this, "HS_Hair" + std::to_string(n) + ".png", kChoices[n - 1], kChoiceScale, kChoiceScale),
                  name);
    }
    return true;
}

std::vector<const Node*> HairPopup::touchables() const { return {choices_.begin(), choices_.end()}; }

bool HairPopup::onTouchBegan() {
    // picked_ doubles as the lock: once it is nonzero a second tap cannot overwrite SelectedHair
    // during the delay before the scene changes.
    if (picked_ != 0) return true;
    for (int n = 1; n <= kStyles; ++n) {
        if (hit(choice(n))) {
            pick(n);
            break;
        }
    }
    return true;
}

void HairPopup::pick(int style) {
    Sprite* card = choice(style);
    picked_ = style;
    playEffect(kToolClick);
    pressPulse(card);
    playEffect("PARTICLE1.mp3");
    addParticle(this, "LevelSparcle.plist", card->position());
    SelectedHair = style;
    scheduleOnce([this] { changeScene(LevelScene::createScene<HairSetup>(level())); }, kLeaveDelay, "ToHairSetup");
}
