#include "levels/studio/DressupMan.h"

#include <memory>
#include <string>
#include <vector>

#include "app/AdHelper.h"
#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/DressupManData.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace dressupman;

namespace {
std::string outfitPicture(int n) { return "ManDress_Use1" + std::to_string(n) + ".png"; }
std::string thumbPicture(int n) { return "ManDress_Thumb1" + std::to_string(n) + ".png"; }

// The outfit the look slot gives the groom; a slot holding no outfit number (0 after a fresh
// launch) gives the default one.
int startingOutfit() {
    int n = MaintainedItem[kOutfitSlot];
    return n >= 1 && n <= kOutfits ? n : kDefaultOutfit;
}

Vec2 groomOnScreen() { return {kGroomX, float(-iWidth) + kGroomY}; }
}  // namespace

bool DressupMan::buildLevel() {
    // The level counts outfit 1 as worn whatever slot 11 dressed him in, so thumbnail 1 does nothing
    // until another outfit has been chosen.
    wornOutfit_ = 1;
    panelReady_ = false;

    addBackground("ManDress_BG.jpg");
    const float buttonRow = overlay()->nextButton()->position().y;
    done_ = named(createSprite(this, "Done_btn.png", {kDoneX, buttonRow}, kButtonZ), "done");
    share_ = named(createSprite(this, "Btnshare.png", {kShareX, buttonRow}, kButtonZ), "share");
    share_->setScale(0);
    backdrop_ = named(createSprite(this, "GDPanel.png", kBackdrop, 1.0f, kBackdropScaleY), "backdrop");

    groom_ = named(addChild(Layer::create(), kGroomZ), "groom");
    groom_->setPosition(groomOnScreen());
    outfit_ = named(createSprite(groom_, outfitPicture(startingOutfit()), kOutfitAt), "outfit");
    named(createSprite(groom_, "ManDress_Face.png", kFaceAt), "face");

    buildPanel();
    startPanelShow();
    return true;
}

void DressupMan::buildPanel() {
    auto view = ScrollView::create();
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContentSize(kPanelSize);
    view->setInnerContainerSize(kPanelInner);
    view->setBounceEnabled(true);
    view->setTouchEnabled(false);
    panel_ = named(addChild(std::move(view)), "panel");
    panel_->setPosition(kPanelStart);
    for (int n = 1; n <= kOutfits; ++n) {
        auto button = Button::create(thumbPicture(n));
        button->setContentSize(kItemSize);
        button->setZoomOnPress(false);
        button->setCallback([this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); });
        Button* raw = panel_->addChild(std::move(button), 0, n);
        raw->setName("item" + std::to_string(n));
        raw->setPosition(kItemX, kItemFirstY + kItemStep * float(n - 1));
    }
}

void DressupMan::startPanelShow() {
    panel_->runAction(Sequence::create(
        DelayTime::create(kShowWait), CallFunc::create([this] { panel_->scrollToBottom(kShowScrollDown, true); }),
        DelayTime::create(kShowPause), MoveBy::create(kShowSlide, {-kPanelSlide, 0}),
        CallFunc::create([this] { panel_->scrollToTop(kShowScrollUp, true); }), DelayTime::create(kShowSettle),
        CallFunc::create([this] {
            panel_->setTouchEnabled(true);
            panelReady_ = true;
        })));
}

void DressupMan::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int n = sender->tag();
    if (!panelReady_ || n == wornOutfit_) return;
    wornOutfit_ = n;
    pressPulse(sender);
    outfit_->setPicture(outfitPicture(n));
    outfit_->setVisible(true);
    playEffect("PARTICLE2.mp3");
    addParticle(this, "LevelSparcle.plist", kChoiceSparkle, kEffectZ);
    overlay()->Appriciations(kPraiseDelay);
}

bool DressupMan::onTouchBegan() {
    if (!panelReady_) return true;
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
    // in from the edge; everything goes back as it was once it is drawn.
    std::vector<std::pair<Node*, bool>> shown;
    shareFromButton(
        share_,
        [&] {
            for (Node* child : children()) {
                shown.emplace_back(child, child->isVisible());
                if (child != background() && child != groom_) child->setVisible(false);
            }
            groom_->setPosition(0, kGroomY);
        },
        [&] {
            groom_->setPosition(groomOnScreen());
            for (auto [child, visible] : shown) child->setVisible(visible);
        });
}
