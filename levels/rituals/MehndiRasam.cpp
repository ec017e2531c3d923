/*
 * Builds one of two scenes from the global SeletedDesign and drives it from touch events and timed
 * actions. While the global is 0, a tap on a thumbnail writes its tag there, and the Next button
 * opens a second scene of the same class, which reads it back in buildLevel. In that scene a touch
 * picks a tool, each drag event runs the tool's row of kSteps, and step_ moves on when the points
 * run low or the rinse is full. held_ links the three touch handlers: the finishing functions
 * reset it to -1, so the rest of that touch is ignored. The paste, the trace surface and the guide
 * sprite are layered, so progress is shown by uncovering or cross-fading them, not by drawing
 * strokes.
 */
#include "levels/rituals/MehndiRasam.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace mehndi;

namespace {

// Far outside the design area: the spray and the tools in hand are moved here instead of being
// hidden.
constexpr Vec2 kParked{10000, 10000};

// A design picture by its format (limb digit, design number).
std::string designPicture(const char* format, int m, int n) {
    // snprintf cuts a longer result to 47 characters, so a longer format in the tables needs a
    // larger buffer here.
    char name[48];
    std::snprintf(name, sizeof name, format, m, n);
    return name;
}

void stopEffect(int handle) {
    if (Audio* audio = Engine::get().audio()) audio->stopEffect(handle);
}

}  // namespace

// clang-format off
const ToolSteps<MehndiRasam> MehndiRasam::kSteps[kTools] = {
    /* cone   */ {nullptr,                  &MehndiRasam::trace},
    /* lemon  */ {&MehndiRasam::pickLemon,  &MehndiRasam::rubLemon},
    /* shower */ {&MehndiRasam::pickShower, &MehndiRasam::rinse},
};
// clang-format on

MehndiRasam::MehndiRasam() : variant_(variantFor(isHandView)), rub_(kTraceRub), panel_(kPanel) {}

// Only rows marked raised follow the frame: with iWidth 40, a raised row at y 500 is placed at
// 540, an unraised one stays at 500.
Vec2 MehndiRasam::placed(const Placed& p) const { return {p.at.x, p.at.y + (p.raised ? float(iWidth) : 0)}; }

// ---- creation

bool MehndiRasam::buildLevel() {
    buildCommon();
    // The global outlives the scene change, so it alone decides which half is built. In the choice
    // branch step_ keeps its initial Choosing.
    if (SeletedDesign == 0) {
        buildChoice();
    } else {
        step_ = Step::Guide;
        buildDecoration();
    }
    clock_.build(*this, kClockX, kClockZ);
    return true;
}

void MehndiRasam::buildCommon() {
    designNext_ = named(createSprite(this, "Btnnext.png", {kDesignNext.x, topRow(kDesignNext.y)}, kButtonZ), "designNext");
    designNext_->setScale(0);
    addBackground(kBackground);
    share_ = named(createSprite(this, "Btnshare.png", {kShareButton.x, topRow(kShareButton.y)}, kButtonZ), "share");
    share_->setScale(0);
    for (size_t i = 0; i < std::size(kStars); ++i)
        named(addParticle(this, "Star_small.plist", kStars[i]), "star" + std::to_string(i));
    buildLimb();
}

void MehndiRasam::buildLimb() {
    auto decorate = [this](std::span<const Decoration> pieces) {
        for (const Decoration& d : pieces) {
            Sprite* s = createSprite(this, d.picture, d.at, d.scaleX, d.scaleY);
            s->setAnchorPoint(kDecorationAnchor);
            s->setLocalZOrder(d.z);
        }
    };
    const bool hand = variant_.m == kHand.m;
    // The extra pieces are added only when isIphoneX is set. The hand's all go in before the limb;
    // the foot's are split so that some are added after it.
    if (isIphoneX) decorate(hand ? std::span<const Decoration>(kHandDecorations) : kFootBehind);
    limb_ = named(createSprite(this, variant_.limb.picture, placed(variant_.limb)), "limb");
    // The start is raised by kHeight and the fall is by -kHeight, so the limb lands exactly on its
    // table place. Changing one without the other would leave it off the designs.
    if (!isIphoneX) {
        // It comes down from one screen height above.
        limb_->setPositionY(limb_->position().y + kHeight);
        limb_->runAction(Sequence::create(DelayTime::create(kLimbWait), MoveBy::create(kLimbFall, {0, -kHeight})));
    }
    if (isIphoneX && !hand) decorate(kFootInFront);
}

void MehndiRasam::buildChoice() {
    const float drop = PanelDrop(float(iWidth), kChoicePanelY, screenFit());
    named(createSprite(this, "spa_panel.png", {384, kChoicePanelY - drop}), "panel");

    auto strip = ScrollView::create();
    strip->setDirection(ScrollView::Direction::Horizontal);
    strip->setContentSize(kStripSize);
    strip->setInnerContainerSize(kStripInner);
    strip->setBounceEnabled(true);
    strip->setSwallowTouches(false);
    strip_ = named(addChild(std::move(strip)), "strip");
    strip_->setPosition(0, kStripY - drop);
    strip_->setInnerContainerPosition(kStripStart);
    // The number n serves as child tag, as picture number and, less one, as index into the
    // position table. Tags start at 1 because SeletedDesign 0 means no choice.
    for (int n = 1; n <= kDesigns; ++n) {
        auto button = Button::create(designPicture(kThumbnailFormat, variant_.m, n));
        button->setContentSize(kThumbnailSize);
        button->setZoomOnPress(false);
        button->setCallback([this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); });
        Button* b = strip_->addChild(std::move(button), 0, n);
        b->setName("design" + std::to_string(n));
        b->setScale(kThumbnailScale);
        b->setPosition(kThumbnailX[n - 1], kThumbnailY);
        thumbnails_.push_back(b);
    }
    strip_->runAction(Sequence::create(DelayTime::create(kStripShowWait),
                                       CallFunc::create([this] { strip_->scrollToLeft(kStripShowTime, true); })));

    // Design 1 is only a placeholder picture: it stays invisible until SelectItem sets the tapped
    // design and full opacity.
    preview_ = named(createSprite(this, designPicture(kStainFormat, variant_.m, 1), placed(variant_.preview)), "preview");
    preview_->setOpacity(0);
}

void MehndiRasam::buildDecoration() {
    const int m = variant_.m, d = SeletedDesign;
    const Vec2 at = placed(variant_.design);
    // Paste and guide start as the same picture at the same place, so the strokes wiped from the
    // surface later match the paste below them.
    green_ = named(createSprite(this, designPicture(kPasteFormat, m, d), at), "greenDesign");
    green_->setOpacity(0);
    guide_ = named(createSprite(this, designPicture(kPasteFormat, m, d), at), "redDesign");
    guide_->setOpacity(0);
    // The step stays at Guide until this sequence ends in captureGuide, which needs the guide at
    // its faint opacity when it runs.
    guide_->runAction(Sequence::create(DelayTime::create(kGuideWait), FadeTo::create(kGuideFade, kGuideOpacity),
                                       DelayTime::create(kGuideHold), CallFunc::create([this] { captureGuide(); })));

    // The trace surface covers the limb and both designs; the eraser parks under the background.
    flushTextures();
    rub_.attach(*this);
    rub_.onStrike = [this](Vec2) { overlay()->HideHint(); };

    // The drop is worked out once from the cone's rest height and used for both the panel picture
    // and the tools, so they keep their distance on every frame.
    drop_ = PanelDrop(float(iWidth), kPanel[kCone].rest.y, screenFit());
    toolPanel_ = named(createSprite(this, "spa_panel.png", {384, kToolPanelY - drop_}), "panel");
    toolPanel_->runAction(Sequence::create(DelayTime::create(kPanelWait), MoveBy::create(kPanelRise, kPanelRiseBy)));
    panel_.build(*this, drop_, 0, kToolZ);
    // All three tools are usable from the start. Their order comes from sliding the icons in one
    // after another, not from their state.
    for (int t = 0; t < kTools; ++t) {
        panel_.thumbnail(t)->setScale(kIconScale);
        panel_.setState(t, ToolState::Usable);
        panel_.tool(t)->setAnchorPoint({0.5f, 0});
    }
    panel_.thumbnail(kCone)->runAction(
        Sequence::create(DelayTime::create(kConeWait), MoveBy::create(kConeSlide, {-kWidth, 0})));
    Sprite* cone = panel_.tool(kCone);
    cone->setRotation(kConeTurn);
    cone->setScale(kConeScale);
    Sprite* lemon = panel_.tool(kLemon);
    Size s = lemon->contentSize();
    // As a child of the lemon the juice moves with it. Half the content size is its middle, so a
    // 120 by 80 picture puts the juice at (60, 40), and z -1 draws it behind.
    named(addParticle(lemon, "Lemon.plist", {s.width / 2, s.height / 2}, -1), "juice");
    spray_ = named(addParticle(this, "showerParticle.plist", kParked, kToolZ), "spray");
    spray_->setOpacity(kSprayOpacity);

    DummyPushBack();
}

// This only appends, so a list that may still hold points must be cleared first; otherwise 40
// points would become 80 and the step would need twice the strikes.
void MehndiRasam::DummyPushBack() {
    const float raise = variant_.pointsRaised ? float(iWidth) : 0;
    for (Vec2 p : variant_.points) rub_.dummyPoints.push_back({p.x, p.y + raise});
}

std::vector<const Node*> MehndiRasam::touchables() const {
    std::vector<const Node*> out;
    if (step_ == Step::Choosing) {
        // A thumbnail counts only while its centre lies inside the strip's window, so ones
        // scrolled out of view are left out.
        for (Button* b : thumbnails_)
            if (strip_->containsWorldPoint(b->convertToWorldSpace({kThumbnailSize.width / 2, kThumbnailSize.height / 2})))
                out.push_back(b);
        if (nextShown_) out.push_back(designNext_);
        return out;
    }
    for (int t = 0; t < kTools; ++t)
        if (panel_.state(t) == ToolState::Usable && panel_.thumbnail(t)->position().x < kWidth)
            out.push_back(panel_.thumbnail(t));
    if (step_ == Step::Done) out.push_back(share_);
    return out;
}

// ---- phase 1: choosing a design

void MehndiRasam::SelectItem(Button* sender, Button::TouchEventType type) {
    // Only a completed tap counts, and a thumbnail still running an action ignores further taps.
    if (type != Button::TouchEventType::Ended || sender->numberOfRunningActions() != 0) return;
    playEffect(kToolClick);
    pressPulse(sender);
    SeletedDesign = sender->tag();
    playEffect(kChoiceSound);
    Size s = sender->contentSize();
    addParticle(sender, "sucessParticles.plist", {s.width / 2, s.height / 2}, kSparkleZ);
    preview_->setPicture(designPicture(kStainFormat, variant_.m, SeletedDesign));
    // The running number gives every timer its own key: two taps make "ShowNext#1" and
    // "ShowNext#2", and the second does not replace the first.
    preview_->setOpacity(255);
    // Each tap keeps its own timer; the first to run shows Next.
    scheduleOnce([this] { showNext(); }, kNextWait, "ShowNext#" + std::to_string(++choices_));
}

void MehndiRasam::showNext() {
    // Several timers may arrive here; the flag keeps a second pulse from being started on the
    // button.
    if (nextShown_) return;
    nextShown_ = true;
    designNext_->setScale(1);
    designNext_->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kNextPulse, 1 + kNextPulseBy), ScaleTo::create(kNextPulse, 1))));
}

// ---- phase 2: the guide, then one tool a step

void MehndiRasam::captureGuide() {
    // The surface takes the bare limb with the faint guide on it, and covers the fresh paste, which
    // is shown from now on: wiping the surface uncovers it.
    green_->setOpacity(255);
    // The bare picture is on the limb only while the surface is drawn; the normal one returns
    // below, before the function ends.
    limb_->setPicture(variant_.bare);
    flushTextures();
    // Drawn in this order, the limb first and the guide over it.
    Node* look[] = {limb_, guide_};
    rub_.rubCanvas->clear(0, 0, 0, 0);
    rub_.visitCharacter({}, look);
    limb_->setPicture(variant_.limb.picture);
    // The guide is now part of the surface, so the sprite itself must vanish, or it would still
    // show where the surface is wiped. It stays at 0 until the rinse.
    guide_->setOpacity(0);
    rub_.dummyPoints.clear();
    DummyPushBack();
    step_ = Step::Cone;
}

// held_ is set before the tool's own step runs. The cone's row has no pick step, since its work is
// all in the drag.
void MehndiRasam::pick(int tool) {
    held_ = tool;
    playEffect(kToolClick);
    panel_.take(tool, touchPoint());
    rub_.touchBegan(touchPoint());
    run(kSteps[tool].pick);
}

void MehndiRasam::pickLemon() {
    const Hint& hint = variant_.lemonHint;
    overlay()->TwoWayHint(hint.from, hint.to, 0, 1, 0);
}

// The looped sound's handle is kept, because stopShowerSound needs it when the finger lifts or the
// rinse ends.
void MehndiRasam::pickShower() {
    spray_->setPosition(touchPoint() + kSprayAtPick);
    showerSound_ = playEffectLooped(kShowerSound);
}

// Both calls take the same marker offset, so the wiped stroke and the struck points belong to the
// same spot of the cone.
void MehndiRasam::trace() {
    rub_.touchMoved(touchPoint(), kPanel[kCone].markerOffset);
    if (rub_.MaskAction(kPanel[kCone].markerOffset)) finishStep();
}

void MehndiRasam::rubLemon() {
    // The count is looked at only on a drag event that struck a point. The cast keeps the
    // comparison with kPointsLeft signed.
    if (rub_.strikeIn(panel_.tool(kLemon)->boundingBox()) && int(rub_.dummyPoints.size()) <= kPointsLeft)
        finishStep();
}

// The two opacities always add up to 255: red 100 leaves green at 155. The value must stay within
// 0 to 255, because 256 would wrap to 0 in the cast.
void MehndiRasam::setRinse(int red) {
    rinse_ = red;
    guide_->setOpacity(uint8_t(red));
    green_->setOpacity(uint8_t(255 - red));
}

void MehndiRasam::rinse() {
    const Vec2 touch = touchPoint();
    spray_->setPosition(touch + kSprayAtDrag);
    // The spray follows the finger everywhere, but only drags inside the area count. Each adds 1,
    // so kRinsed events fill the count and the next one finishes. Lifting the finger does not
    // reset it.
    if (!kRinseArea.contains(touch) || rinse_ == 255) return;
    if (rinse_ < kRinsed)
        setRinse(rinse_ + 1);
    else
        finishRinse();
}

void MehndiRasam::stopShowerSound() {
    stopEffect(showerSound_);
    showerSound_ = 0;
}

// Only builds the action; the caller must run it on the same tool's sprite. The move is relative,
// so it starts wherever the tool was let go.
ActionPtr MehndiRasam::flyOff(int tool, Vec2 by) {
    Sprite* inHand = panel_.tool(tool);
    Sprite* icon = panel_.thumbnail(tool);
    return Sequence::create(MoveBy::create(kToolFly, by), CallFunc::create([inHand, icon] {
                                inHand->setPosition(kParked);
                                icon->setVisible(true);
                            }));
}

// The cone's and the lemon's end: fresh points, a clear surface, sparkles, the tool away, and the
// next tool in 2 s (after the lemon, the clock first).
void MehndiRasam::finishStep() {
    // The tool is copied before held_ is cleared. With held_ at -1 the coming touch-up returns
    // early and does not start a second flight.
    const int tool = held_;
    held_ = -1;
    DisableTouch();
    rub_.dummyPoints.clear();
    DummyPushBack();
    panel_.setState(tool, ToolState::Done);
    // Clearing the surface to transparent uncovers the strokes that the cone missed, so the paste
    // looks whole although a few points were left.
    rub_.rubCanvas->clear(0, 0, 0, 0);
    for (Vec2 at : kStepSparkles) {
        playEffect(kStepSound);
        addParticle(this, "LevelSparcle.plist", at, kSparkleZ);
    }
    // The guide is at opacity 0 here, so the change to the stain picture is not seen. setRinse
    // fades it in later.
    if (tool == kLemon) guide_->setPicture(designPicture(kStainFormat, variant_.m, SeletedDesign));
    step_ = tool == kCone ? Step::Lemon : Step::Drying;

    auto next = [this, tool] {
        // One offset serves both directions: the used icon leaves to the left while the next one
        // comes in from the right.
        const Vec2 slide{-kWidth, 0};
        if (tool == kCone) {
            panel_.thumbnail(kCone)->runAction(MoveBy::create(kNextToolSlide, slide));
            panel_.thumbnail(kLemon)->runAction(MoveBy::create(kNextToolSlide, slide));
            return;
        }
        panel_.thumbnail(kLemon)->runAction(MoveBy::create(kNextToolSlide, slide));
        // The shower's icon comes in only from the clock's hidden callback, so the drying cannot
        // be skipped.
        clock_.start({.shown = kClockShown,
                      .turn = kClockTurn,
                      .tickUntil = WaitClock::TickUntil::Turned,
                      .hidden = [this, slide] {
                          step_ = Step::Shower;
                          panel_.thumbnail(kShower)->runAction(MoveBy::create(kNextToolSlide, slide));
                      }});
    };
    // Touches return at the end of this sequence, kTouchBackWait after the next tool is called; it
    // does not wait for the clock.
    panel_.tool(tool)->runAction(Sequence::create(flyOff(tool, panel_.thumbnail(tool)->position()),
                                                  DelayTime::create(kNextToolWait), CallFunc::create(next),
                                                  DelayTime::create(kTouchBackWait),
                                                  CallFunc::create([this] { EnableTouch(); })));
}

void MehndiRasam::finishRinse() {
    // The spray and sound must be stopped here, because onTouchEnded returns before its own
    // clean-up once held_ is -1.
    spray_->setPosition(kParked);
    stopShowerSound();
    // Jumps from kRinsed to the full stain, leaving the green paste at 0.
    setRinse(255);
    overlay()->Appriciations(kPraiseDelay);
    for (Vec2 at : kStepSparkles) {
        playEffect(kStepSound);
        addParticle(this, "LevelSparcle.plist", at, kSparkleZ);
    }
    held_ = -1;
    panel_.setState(kShower, ToolState::Done);
    step_ = Step::Done;
    panel_.tool(kShower)->runAction(flyOff(kShower, kShowerFly));
    scheduleOnce([this] { finishLevel(); }, kEndWait, "LevelDone");
}

void MehndiRasam::finishLevel() {
    // The icon and the panel get the same offset and time, so they leave as one piece.
    panel_.thumbnail(kShower)->runAction(MoveBy::create(kToolsAwayTime, kToolsAway));
    toolPanel_->runAction(MoveBy::create(kToolsAwayTime, kToolsAway));
    share_->setScale(1);
    levelDone();
}

void MehndiRasam::tapShare() {
    // The picture is the room, the limb and its red design, at full height; on the foot the leg and
    // the design stand lower for it. Everything goes back as it was.
    struct Shown {
        Node* node;
        bool visible;
    };
    // Shared, because both callbacks are separate copies: the first fills the list and the second
    // must read that same list.
    auto shown = std::make_shared<std::vector<Shown>>();
    const Vec2 limbAt = limb_->position(), designAt = guide_->position();
    shareFromButton(
        share_,
        [=, this] {
            for (Node* child : children()) {
                // Visibility is recorded before hiding, so a node that was already invisible stays
                // so after the share.
                shown->push_back({child, child->isVisible()});
                if (child != background() && child != limb_ && child != guide_) child->setVisible(false);
            }
            if (variant_.shareMoves) {
                limb_->setPosition(variant_.shareLimb);
                guide_->setPosition(variant_.shareDesign);
            }
        },
        [=, this] {
            for (const Shown& s : *shown) s.node->setVisible(s.visible);
            limb_->setPosition(limbAt);
            guide_->setPosition(designAt);
        });
}

// ---- touches

bool MehndiRasam::onTouchBegan() {
    const Vec2 touch = touchPoint();
    if (step_ == Step::Choosing) {
        if (hit(designNext_)) {
            if (Audio* audio = Engine::get().audio()) audio->stopAllEffects();
            playEffect(kMenuClick);
            pressPulse(designNext_);
            // Touches go off before the scene change, so a second tap cannot start it again. The
            // new scene finds SeletedDesign set and builds the decoration.
            DisableTouch();
            changeScene(LevelScene::createScene<MehndiRasam>(level()));
        }
        return true;
    }
    // Only one tool can be in hand; pickAt gives a negative number when the touch is on none.
    if (held_ < 0) {
        const int tool = panel_.pickAt(touch);
        if (tool >= 0) pick(tool);
    }
    if (hit(share_)) tapShare();
    return true;
}

void MehndiRasam::onTouchMoved() {
    if (held_ < 0) return;
    // The tool moves first, since rubLemon tests the lemon's box at its new place.
    panel_.follow(held_, touchPoint());
    run(kSteps[held_].drag);
}

void MehndiRasam::onTouchEnded() {
    // The hint goes on every touch-up, even with no tool in hand.
    overlay()->HideHint();
    if (held_ < 0) return;
    spray_->setPosition(kParked);
    stopShowerSound();
    TouchMethod(kReleaseRest);
    // The tool stays usable, and the struck points and rinse count are not reset here, so picking
    // it up again continues the step.
    const int tool = held_;
    held_ = -1;
    panel_.tool(tool)->runAction(flyOff(tool, kReleaseFly));
}
