#include "levels/studio/DressupMan.h"

#include <memory>
#include <string>
#include <vector>

#include "app/AdHelper.h"
#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/DressupManData.h"
#include "levels/studio/GroomDressed.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace dressupman;

namespace {
std::string thumbPicture(int n) { return "ManDress_Thumb1" + std::to_string(n) + ".png"; }

Vec2 groomOnScreen() { return {kGroomX, float(-iWidth) + kGroomY}; }
}  // namespace

bool DressupMan::buildLevel() {
    // The level counts outfit 1 as worn whatever slot 11 dressed him in, so thumbnail 1 does nothing
    // until another outfit has been chosen.
    wornOutfit_ = 1;

    addBackground("ManDress_BG.jpg");
    const float buttonRow = overlay()->nextButton()->position().y;
    done_ = named(createSprite(this, "Done_btn.png", {kDoneX, buttonRow}, kButtonZ), "done");
    share_ = named(createSprite(this, "Btnshare.png", {kShareX, buttonRow}, kButtonZ), "share");
    share_->setScale(0);
    backdrop_ = named(createSprite(this, "GDPanel.png", kBackdrop, 1.0f, kBackdropScaleY), "backdrop");

    // He starts in the outfit of look slot 11, as the photo studio shows him.
    const GroomDressed groom = BuildGroomDressed(this);
    groom_ = groom.layer;
    outfit_ = groom.outfit;
    groom_->setPosition(groomOnScreen());

    buildPanel();
    return true;
}

void DressupMan::buildPanel() {
    panel_ = ThumbnailPanel::create(this, kPanel, 0, thumbPicture,
                                    [this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); });
    panel_->startOpeningShow();
}

void DressupMan::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int n = sender->tag();
    if (!panelReady() || n == wornOutfit_) return;
    wornOutfit_ = n;
    pressPulse(sender);
    outfit_->setPicture(OutfitPicture(n));
    outfit_->setVisible(true);
    playEffect("PARTICLE2.mp3");
    addParticle(this, "LevelSparcle.plist", kChoiceSparkle, kEffectZ);
    overlay()->Appriciations(kPraiseDelay);
}

bool DressupMan::onTouchBegan() {
    if (!panelReady()) return true;
    if (done_->scaleX() != 0 && hit(done_)) {
        tapDone();
    } else if (hit(share_)) {
        tapShare();
    }
    return true;
}

void DressupMan::tapDone() {
    recordProgress();
    playEffect("PARTICLE2.mp3");
    addParticle(this, "NewFullScreen.plist", {384, 512}, kEffectZ);
    share_->setScale(1);
    playEffect(kMenuClick);
    panel_->setPosition(10000, 10000);
    backdrop_->setPosition(10000, 10000);
    done_->setScale(0);
    Sprite* next = overlay()->nextButton();
    next->setScale(1, 1);
    pressPulse(next);
}

void DressupMan::tapShare() {
    // The picture holds the background and the groom only, at full height, with the groom moved
    // in from the edge; he goes back once it is drawn.
    shareFromButtonOf(share_, {background(), groom_}, [this] { groom_->setPosition(0, kGroomY); },
                      [this] { groom_->setPosition(groomOnScreen()); });
}
