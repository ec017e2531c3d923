/*
 * Dresses the bride scene by scene state: a category tap swaps the thumbnails in the item panel,
 * and an item tap changes that category's layer, stores the choice in MaintainedItem and schedules
 * a completion check. The check looks at marks left by taps and, once the required ones are there,
 * makes Done pulse. Done, the back arrow and share are plain sprites, hit-tested in onTouchBegan,
 * and Done works whether or not the check has passed.
 */
#include "levels/studio/MakeOver2.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/MakeOver.h"
#include "levels/studio/MakeOverData.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace makeover;

namespace {
// The result is cut at 63 characters. A format with a single %d, such as the category pictures',
// ignores b.
std::string numbered(const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}
std::string thumbnail(int category, int n) { return numbered("ShringarThumb%d%d.png", category, n); }
}  // namespace

bool MakeOver2::buildLevel() {
    // Must agree with the thumbnails the item panel opens with, because SelectItem takes the
    // category from here and only the item number from the button.
    currentCategory_ = 1;
    share_ = createSprite(this, "Btnshare.png", {kShareButton.x, topRow(kShareButton.y)}, kButtonZ);
    share_->setName("share");
    share_->setScale(0);
    backArrow_ = createSprite(this, "Btnnext.png", {kBackArrow.x, topRow(kBackArrow.y)}, kButtonZ);
    backArrow_->setName("backarrow");
    backArrow_->setFlippedX(true);
    doneButton_ = createSprite(this, "Done_btn.png", {kDoneButton.x, topRow(kDoneButton.y)}, kButtonZ);
    doneButton_->setName("done");
    addVanity();
    addBride(kMakeOver2Look, true);
    addItemPanel(0, [](int n) { return thumbnail(1, n); });
    addStrip();
    // A local array is enough: addCategoryPanel reads the positions before it returns.
    Vec2 buttons[kAdornmentCategories];
    for (int k = 0; k < kAdornmentCategories; ++k) buttons[k] = kAdornments[k].button;
    addCategoryPanel(kAdornmentPanelSize, kAdornmentPanelY, true, [](int k) { return numbered("ShringarMain%d.png", k, 0); }, buttons, kAdornmentCategories);
    startCategoryShow();
    return true;
}

void MakeOver2::MainItemSelect(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended || !panelReady()) return;
    // Tapping the current category again slides the panel out and in again, as here.
    const int k = sender->tag();
    playEffect(kToolClick);
    currentCategory_ = k;
    pressPulse(sender);
    itemPanel_->swap([k](int n) { return thumbnail(k, n); }, kItemScale);
}

void MakeOver2::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    if (!panelReady() || sender->numberOfRunningActions() != 0) return;
    const int k = currentCategory_, n = sender->tag();
    // Categories count from 1, the table from 0. Category 3, item 7 puts ShringarUse37.png on the
    // earrings layer and stores 7 in slot 23.
    const AdornmentCategory& category = kAdornments[k - 1];
    pressPulse(sender);
    Sprite* layer = look_[category.layer];
    layer->setPicture(numbered("ShringarUse%d%d.png", k, n));
    layer->setVisible(true);
    setMark(layer, Mark::Applied);
    MaintainedItem[category.slot] = n;
    for (int i = 0; i < category.sparkleCount; ++i) {
        playEffect(category.sound);
        addParticle(this, "sucessParticles.plist", category.sparkles[i], kEffectZ);
    }
    overlay()->Appriciations(kPraiseDelay);
    // The counter gives each check its own key, so checks from choices made within 2 s of each
    // other stay apart.
    scheduleOnce([this] { ViewComplete(); }, kCheckDelay, "ViewComplete#" + std::to_string(++checks_));
}

void MakeOver2::ViewComplete() {
    // Marks start at None in a new scene, so an adornment shown from the saved look does not count
    // until it is tapped here.
    for (int k : kRequiredAdornments)
        if (mark(look_[kAdornments[k - 1].layer]) != Mark::Applied) return;
    passCompletion(doneButton_);
    // With category 1 no longer Applied, later checks stop at the loop above and the celebration
    // does not repeat until a veil is chosen again.
    setMark(look_[kAdornments[0].layer], Mark::Passed);
}

bool MakeOver2::onTouchBegan() {
    const Vec2 p = touchPoint();
    if (!done_ && doneButton_->boundingBox().contains(p)) {
        playEffect(kMenuClick);
        done_ = true;
        doneButton_->setOpacity(254);
        DoneAction();
    } else if (!goingBack_ && backArrow_->boundingBox().contains(p)) {
        playEffect(kMenuClick);
        goingBack_ = true;
        backArrow_->setOpacity(254);
        changeScene(LevelScene::createScene<MakeOver>(level()));
    } else if (share_->boundingBox().contains(p) && share_->numberOfRunningActions() == 0) {
        tapShare();
    }
    return true;
}

void MakeOver2::DoneAction() {
    // The progress step only for the level being played: a scene made outside the map records nothing.
    if (SelectedView == level()) recordProgress();
    overlay()->menuButton()->setScale(0);
    share_->setScale(1);
    overlay()->nextButton()->setScale(1);
    overlay()->ShowNextButton(0);
    // The pulse repeats forever and sets the scale itself, so it has to stop before the button is
    // hidden with scale 0.
    doneButton_->stopAllActions();
    doneButton_->setScale(0);
    backdrop_->runAction(MoveBy::create(kDoneSlideSeconds, {kDoneSlide, 0}));
    itemPanel_->runAction(MoveBy::create(kDoneSlideSeconds, {kDoneSlide, 0}));
    categoryPanel_->runAction(MoveBy::create(kDoneSlideSeconds, {0, -kDoneSlide}));
}

void MakeOver2::tapShare() {
    // The picture holds the vanity and the bride only, at full height.
    shareFromButtonOf(share_, {background(), bride_});
}
