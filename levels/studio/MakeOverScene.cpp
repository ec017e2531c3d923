/*
 * Builds the bride, the item panel and the category panel for the level's scenes and keeps the
 * pointers they work with. Taps in both panels are passed to the virtual handlers MainItemSelect
 * and SelectItem, which the derived scene supplies. Those handlers record progress with setMark,
 * and a completion check reads it back with mark before calling passCompletion. The bride has to
 * be built before marks are set, and both panels before touchables is asked.
 */
#include "levels/studio/MakeOverScene.h"


#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/common/ToolPanel.h"
#include "levels/studio/MakeOverData.h"

using namespace engine;
using namespace makeover;

float MakeOverScene::bottomRow(float base) const {
    // Lowered by iWidth, and on the tall frame by as much as keeps it where the usual frames show it.
    return base - PanelDrop(float(iWidth), base, screenFit());
}

// False until addItemPanel has run, so handlers that test it ignore earlier taps.
bool MakeOverScene::panelReady() const { return itemPanel_ && itemPanel_->ready(); }

void MakeOverScene::addVanity() { addBackground("ShringarBG.jpg"); }

void MakeOverScene::addBride(const BrideLookTable& table, bool wearSavedLips) {
    bride_ = addChild(Layer::create());
    bride_->setName("bride");
    look_ = BuildBrideLook(bride_, table, wearSavedLips);
}

void MakeOverScene::addItemPanel(int z, const ThumbnailPanel::Pictures& pictures) {
    backdrop_ = createSprite(this, "GDPanel.png", kBackdrop, 1.0f, kBackdropScaleY);
    backdrop_->setName("backdrop");
    ThumbnailPanel::Config config;
    config.start = kItemPanelStart;
    config.slide = kItemPanelSlide;
    config.size = kItemPanelSize;
    config.inner = kItemPanelInner;
    config.buttonSize = kButtonSize;
    config.itemScale = kItemScale;
    config.items = kItems;
    // Ten items run down from y 1435 to 1435 - 150 * 9 = 85, which leaves 85 at both ends of the
    // 1520 high inner area. Changing the count or the step means changing that height too.
    config.firstItem = {kItemX, kItemTopY};
    config.itemStep = {0, -kItemStep};
    config.entrySound = "PanelEntry.mp3";
    config.showWait = kShowWait;
    config.showScrollDown = kShowScrollDown;
    config.showPause = kShowPause;
    config.showSlide = kShowSlide;
    config.showScrollUp = kShowScrollUp;
    config.showSettle = kShowSettle;
    config.swapSlide = kSwapSlide;
    config.swapScroll = kSwapScroll;
    config.swapPause = kSwapPause;
    itemPanel_ = ThumbnailPanel::create(this, config, z, pictures,
                                        [this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); });
    itemPanel_->startOpeningShow();
}

void MakeOverScene::addStrip() {
    strip_ = createSprite(this, "spa_panel.png", {kStripX, bottomRow(kStripY)});
    strip_->setName("strip");
}

// `buttons` must hold at least `count` positions. Both it and `picture` are used only during this
// call, so temporaries will do.
ScrollView* MakeOverScene::addCategoryPanel(Size size, float y, bool bounce,
                                            const std::function<std::string(int k)>& picture, const Vec2* buttons,
                                            int count) {
    auto view = ScrollView::create();
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setContentSize(size);
    // Two windows wide: buttons placed at kWindowWidth plus something start out of view on the
    // right.
    view->setInnerContainerSize({2 * kWindowWidth, size.height});
    view->setBounceEnabled(bounce);
    // Touches on the panel also go on to the scene's own touch handling.
    view->setSwallowTouches(false);
    categoryPanel_ = addChild(std::move(view));
    categoryPanel_->setName("categorypanel");
    categoryPanel_->setPosition(0, bottomRow(y));
    for (int k = 1; k <= count; ++k) {
        auto button = Button::create(picture(k));
        button->setContentSize(kButtonSize);
        button->setZoomOnPress(false);
        button->setCallback([this](Button* sender, Button::TouchEventType type) { MainItemSelect(sender, type); });
        // The tag is the category number from 1, which MainItemSelect reads back, while the
        // positions are indexed from 0.
        Button* raw = categoryPanel_->addChild(std::move(button), 0, k);
        raw->setName("category" + std::to_string(k));
        raw->setPosition(buttons[k - 1]);
    }
    return categoryPanel_;
}

void MakeOverScene::startCategoryShow() {
    categoryPanel_->scrollToRight(kCategoryShowRight, true);
    // The 0.5 s pause outlasts the 0.01 s scroll to the right, so the way back starts from the
    // right end and is over after about 1.5 s.
    categoryPanel_->runAction(Sequence::create(DelayTime::create(kCategoryShowPause), CallFunc::create([this] {
                                                   categoryPanel_->scrollToLeft(kCategoryShowLeft, true);
                                               })));
}

std::vector<const Node*> MakeOverScene::touchables() const {
    std::vector<const Node*> nodes = topButtons();
    nodes.push_back(itemPanel_);
    // A category button counts only while its centre is inside the panel's view. With MakeOver2's
    // panel at its left end, category 4 at x 901.08 is beyond the 768 wide view and is left out.
    for (Node* button : categoryPanel_->innerContainer()->children())
        if (categoryPanel_->containsWorldPoint(button->convertToWorldSpace(
                {button->contentSize().width / 2, button->contentSize().height / 2})))
            nodes.push_back(button);
    return nodes;
}

// Finds the row by comparing pointers; a layer that is not in the look changes nothing. The tag
// only mirrors the mark: mark() reads marks_, so setting a tag alone does not affect the
// completion check.
void MakeOverScene::setMark(Sprite* layer, Mark mark) {
    for (int r = 0; r < BrideLook::kRows; ++r) {
        if (look_.rows[r] != layer) continue;
        marks_[r] = mark;
        layer->setTag(mark == Mark::Applied ? kAppliedTag : mark == Mark::Passed ? kPassedTag : 0);
    }
}

MakeOverScene::Mark MakeOverScene::mark(const Sprite* layer) const {
    for (int r = 0; r < BrideLook::kRows; ++r)
        if (look_.rows[r] == layer) return marks_[r];
    return Mark::None;
}

// Starts the pulse and the effects only; moving category 1's mark on to Passed is left to the
// caller, as ViewComplete does.
void MakeOverScene::passCompletion(Sprite* forward) {
    forward->stopAllActions();
    // Back to full size before the scale is read: a repeated pass could otherwise catch the button
    // in mid-pulse, say at 0.95, and take that as its new full size. From 1 it swings to 0.9 and
    // back once a second.
    forward->setScale(1);
    const float sx = forward->scaleX(), sy = forward->scaleY();
    forward->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kForwardPulseSeconds, sx - kForwardPulseBy, sy - kForwardPulseBy),
                         ScaleTo::create(kForwardPulseSeconds, sx, sy))));
    playEffect("PARTICLE2.mp3");
    addParticle(this, "NewFullScreen.plist", {384, 512}, kEffectZ);
}
