/*
 * Runs the bride's dress-up: buildLevel places buttons, bride and panel, then starts the opening
 * show, and touches are ignored until the panel reports ready. Category taps go through
 * onTouchBegan and change what the panel offers, while thumbnail taps arrive at SelectItem through
 * the panel's callback. Both depend on currentCategory_, which picks the table entry giving slot,
 * pictures and sparkles. Pressing Done sets done_, which closes both paths and leaves sharing.
 */
#include "levels/studio/DressupGirl.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/DressupGirlData.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace dressupgirl;

namespace {
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}
// Categories count from 1: category(3) is kCategoryTable[2], the entry for slot 23. k must be 1 to
// 6, as nothing checks it here.
const Category& category(int k) { return kCategoryTable[k - 1]; }
}  // namespace

int DressupGirl::currentSlot() const { return category(currentCategory_).slot; }

bool DressupGirl::buildLevel() {
    currentCategory_ = kDressCategory;
    done_ = false;

    share_ = named(createSprite(this, "Btnshare.png", {kShareButton.x, topRow(kShareButton.y)}, kButtonZ), "share");
    share_->setScale(0);
    doneButton_ = named(createSprite(this, "Done_btn.png", {kDoneButton.x, topRow(kDoneButton.y)}, kButtonZ), "done");
    addBackground("ManDress_BG.jpg");
    backdrop_ = named(createSprite(this, "GDPanel.png", kBackdropStart, 1.0f, kBackdropScaleY), "backdrop");
    addCategoryButtons();
    pulse(categories_[kDressCategory - 1]);
    CreateCharacter();
    // The panel opens on the dress thumbnails, matching the currentCategory_ set above; from then
    // on the two change together in chooseCategory.
    panel_ = ThumbnailPanel::create(this, kPanel, 0, [](int n) { return numbered(category(kDressCategory).thumbnail, n); },
                                    [this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); });
    startOpeningShow();
    named(addParticle(this, "Star_small.plist", kSparkle), "sparkle");
    return true;
}

void DressupGirl::addCategoryButtons() {
    for (int k = 1; k <= kCategories; ++k) {
        Sprite* button = createSprite(this, kCategoryButton, {kCategoryStartX, kCategoryY[k - 1]});
        named(button, "category" + std::to_string(k))->setTag(k);
        const Size size = button->contentSize();
        named(createSprite(button, category(k).icon, {size.width / 2, size.height / 2}, category(k).iconScale), "icon");
        categories_[k - 1] = button;
    }
}

void DressupGirl::CreateCharacter() { bride_ = BuildBrideDressed(this); }

void DressupGirl::startOpeningShow() {
    // Button 1 sets off after 1.7 s and button 6 after 2.7 s; each takes 0.3 s from x -220 to x
    // 80.
    for (int k = 1; k <= kCategories; ++k)
        categories_[k - 1]->runAction(Sequence::create(DelayTime::create(kCategoryWait + kCategoryStagger * float(k)),
                                                       MoveBy::create(kCategorySlideSeconds, {kCategorySlide, 0})));
    // Its wait covers the buttons' start and the second after; the backdrop slides in with it.
    panel_->startOpeningShow(backdrop_);
}

void DressupGirl::pulse(Sprite* button) {
    // The scale found now becomes the top of the pulse, so the button must be at rest size: one
    // caught at 0.93 would swing between 0.83 and 0.93 instead of 0.9 and 1.
    const float sx = button->scaleX(), sy = button->scaleY();
    button->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kPulseSeconds, sx - kPulseBy, sy - kPulseBy),
                                                             ScaleTo::create(kPulseSeconds, sx, sy))));
}

bool DressupGirl::onTouchBegan() {
    if (!panelReady()) return true;
    // done_ lets Done act once, so a second tap cannot record progress again.
    if (!done_ && hit(doneButton_)) {
        playEffect(kMenuClick);
        done_ = true;
        doneButton_->setOpacity(254);
        DoneAction();
    }
    // Once Done is pressed the categories are on their way out and choose nothing.
    if (!done_) {
        for (int k = 1; k <= kCategories; ++k) {
            if (!hit(categories_[k - 1])) continue;
            if (k != currentCategory_) chooseCategory(k);
            break;
        }
    }
    if (hit(share_)) tapShare();
    return true;
}

void DressupGirl::chooseCategory(int k) {
    for (Sprite* button : categories_) {
        // This ends every action on the button, slides as well as the pulse, so it must not run
        // while the columns are moving in or out. Resetting the scale then gives pulse() its rest
        // size.
        button->stopAllActions();
        button->setScale(1);
    }
    playEffect(kToolClick);
    currentCategory_ = k;
    pulse(categories_[k - 1]);
    const Category& c = category(k);
    // c refers to an entry of the constant table, not to a local copy, so the callback may outlive
    // this call.
    panel_->swap([&c](int n) { return numbered(c.thumbnail, n); }, c.thumbnailScale);
}

void DressupGirl::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    // With slot 1 at 0 she wears dress 10, so thumbnail 10 does nothing, while thumbnail 3 changes
    // the picture and stores 3.
    const int n = sender->tag();
    // What she visibly wears cannot be chosen again, also while its slot still holds 0.
    if (!panelReady() || done_ || n == WornItem(currentSlot())) return;
    const Category& c = category(currentCategory_);
    pressPulse(sender);
    // The dress is a sprite of the body layer, not a head row. Its table entry names kCharacter
    // only to fill the field; using it would replace the bride's own picture.
    Sprite* layer = currentCategory_ == kDressCategory ? bride_.dress : bride_.look[c.layer];
    layer->setPicture(numbered(c.item, n));
    layer->setVisible(true);
    // Storing the number makes WornItem refuse the same thumbnail next time and lets later scenes
    // rebuild her with it.
    MaintainedItem[c.slot] = n;
    // Bounded by sparkleCount, not by the array's size: entries with one sparkle leave the second
    // sound null.
    for (int i = 0; i < c.sparkleCount; ++i) {
        playEffect(c.sparkles[i].sound);
        addParticle(this, "sucessParticles.plist", c.sparkles[i].at, kEffectZ);
    }
    overlay()->Appriciations(kPraiseDelay);
}

// Expects done_ to be set already, as onTouchBegan does; this method does not set it, and
// SelectItem relies on it to refuse thumbnails while the panel slides out.
void DressupGirl::DoneAction() {
    playEffect("PARTICLE2.mp3");
    addParticle(this, "NewFullScreen.plist", {384, 512}, kEffectZ);
    overlay()->menuButton()->setScale(0);
    share_->setScale(1);
    overlay()->nextButton()->setScale(1);
    overlay()->ShowNextButton(0);
    recordProgress();
    doneButton_->setScale(0);
    for (Sprite* button : categories_) button->runAction(MoveBy::create(kDoneSlideSeconds, {-kDoneSlide, 0}));
    backdrop_->runAction(MoveBy::create(kDoneSlideSeconds, {kDoneSlide, 0}));
    panel_->runAction(MoveBy::create(kDoneSlideSeconds, {kDoneSlide, 0}));
}

void DressupGirl::tapShare() {
    // The picture holds the room and the bride only, at full height.
    shareFromButtonOf(share_, {background(), bride_.body, bride_.head});
}

std::vector<const Node*> DressupGirl::touchables() const {
    // Done, the category buttons and the thumbnails in the panel's window (the panel itself reaches
    // past the right edge).
    std::vector<const Node*> nodes{doneButton_};
    for (const Sprite* button : categories_) nodes.push_back(button);
    for (int n = 1; n <= kPanel.items; ++n) {
        const Button* item = panel_->item(n);
        // An item counts when its centre lies inside the panel, so thumbnails scrolled out of the
        // window are left out.
        if (item && panel_->containsWorldPoint(item->convertToWorldSpace(
                        {item->contentSize().width / 2, item->contentSize().height / 2})))
            nodes.push_back(item);
    }
    return nodes;
}
