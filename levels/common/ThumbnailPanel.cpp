/*
 * Builds a scroll view of tagged thumbnail buttons and slides it in and out with timed action
 * sequences run on the panel itself. Creation stores the config that the later calls read for
 * tags, distances and timings. The slides are relative moves, so a swap must start where the
 * opening show left the panel, and it ends there again. Both sequences clear the ready flag at
 * once and set it in their last step.
 */
#include "levels/common/ThumbnailPanel.h"

#include "app/SceneKit.h"
#include "engine/action/Actions.h"

using namespace engine;

ThumbnailPanel* ThumbnailPanel::create(Node* parent, const Config& config, int z, const Pictures& pictures,
                                       Button::Callback onItem) {
    auto owned = std::make_unique<ThumbnailPanel>();
    ThumbnailPanel* panel = parent->addChild(std::move(owned), z);
    panel->config_ = config;
    panel->setName("itempanel");
    panel->setDirection(config.direction);
    panel->setContentSize(config.size);
    panel->setInnerContainerSize(config.inner);
    panel->setBounceEnabled(true);
    panel->setTouchEnabled(false);
    panel->setPosition(config.start);
    for (int n = 1; n <= config.items; ++n) {
        auto button = Button::create(pictures(n));
        button->setContentSize(config.buttonSize);
        button->setScale(config.itemScale);
        button->setZoomOnPress(false);
        button->setCallback(onItem);
        Button* raw = panel->addChild(std::move(button), 0, config.firstTag + n - 1);
        raw->setName("item" + std::to_string(n));
        raw->setPosition(config.firstItem + config.itemStep * float(n - 1));
    }
    return panel;
}

// Repeats the tag rule of create: with firstTag 11, item 3 has tag 13.
Button* ThumbnailPanel::item(int n) const { return static_cast<Button*>(getChildByTag(config_.firstTag + n - 1)); }

void ThumbnailPanel::playEntry() const {
    if (config_.entrySound) playEffect(config_.entrySound);
}

void ThumbnailPanel::setPictures(const Pictures& pictures, float scale) {
    for (int n = 1; n <= config_.items; ++n) {
        if (Button* button = item(n)) {
            button->setPictures(pictures(n));
            button->setScale(scale);
        }
    }
}

// The scrolls are started, not waited for, so the delay after each has to cover it. With the
// default timings the slide runs from 2 s to 3 s, and choices open at 5 s, when the 2 s scroll up
// is over.
void ThumbnailPanel::startOpeningShow(Node* alongside) {
    ready_ = false;
    runAction(Sequence::create(
        DelayTime::create(config_.showWait),
        CallFunc::create([this] { scrollToBottom(config_.showScrollDown, true); }),
        DelayTime::create(config_.showPause), CallFunc::create([this, alongside] {
            // The pointer is kept until the slide begins, so the node must still exist then.
            if (alongside) alongside->runAction(MoveBy::create(config_.showSlide, {-config_.slide, 0}));
            playEntry();
        }),
        MoveBy::create(config_.showSlide, {-config_.slide, 0}),
        CallFunc::create([this] { scrollToTop(config_.showScrollUp, true); }), DelayTime::create(config_.showSettle),
        CallFunc::create([this] {
            setTouchEnabled(true);
            ready_ = true;
        })));
}

void ThumbnailPanel::swap(const Pictures& pictures, float scale) {
    ready_ = false;
    playEntry();
    // The pictures function is captured by value because it is called after this method has
    // returned. By default the pictures change at 0.3 s and the panel is ready at 0.7 s.
    runAction(Sequence::create(MoveBy::create(config_.swapSlide, {config_.slide, 0}), CallFunc::create([=, this] {
                                   scrollToTop(config_.swapScroll, true);
                                   setPictures(pictures, scale);
                               }),
                               DelayTime::create(config_.swapPause), CallFunc::create([this] { playEntry(); }),
                               MoveBy::create(config_.swapSlide, {-config_.slide, 0}),
                               CallFunc::create([this] { ready_ = true; })));
}
