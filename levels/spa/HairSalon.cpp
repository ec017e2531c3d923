/*
 * Runs a hair salon level in which tools dragged from a panel over the character's hair bring the
 * next tools in, until a chosen hairstyle ends the level. A touch picks a style tool or a panel
 * tool; each move then runs the drag step that kSteps gives for the held tool, and that step
 * measures progress by counted bubbles, by rubbing over a snapshot or by fading a layer. When a
 * step is complete, its finish method clears heldTool_ in mid-drag, so the rest of that touch does
 * nothing, and hands putBack the action that opens what follows. The variant decides which tool
 * comes first, which pictures exist and whether the hairstyles are tools or a scrolling strip.
 */
#include "levels/spa/HairSalon.h"

#include <string>

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/fx/FrameAnimation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/common/ThumbnailPanel.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace hairspa;

namespace {

// Numbers in picture names start at 1: numbered("HS", 1) gives "HS1.png".
std::string numbered(const char* stem, int n) { return stem + std::to_string(n) + ".png"; }

// The opacity a player sees for each bubble state: 255 not yet lathered, 254 lathered, 253 washed.
uint8_t opacityOf(HairSalon::Bubble b) {
    // The three values differ by at most 2 out of 255, so the eye sees no change, yet the bubble's
    // state can be read from its node. bubbleState_ remains what the game logic tests.
    return b == HairSalon::Bubble::Clear ? 255 : b == HairSalon::Bubble::Lathered ? 254 : 253;
}

// A short burst that takes itself off the layer once its last particle is gone, so that a long
// session of cutting leaves nothing behind.
void addBurst(Node* layer, const char* description, Vec2 at, int z = 0) {
    addParticle(layer, description, at, z)->setAutoRemoveOnFinish(true);
}

}  // namespace

// clang-format off
const ToolSteps<HairSalon> HairSalon::kSteps[kGroomTools] = {
    /* shower      */ {&HairSalon::pickShower,      &HairSalon::rubShower,       &HairSalon::releaseShower},
    /* shampoo     */ {nullptr,                     &HairSalon::ShampooAction},
    /* conditioner */ {&HairSalon::pickConditioner, &HairSalon::rubConditioner},
    /* drier       */ {&HairSalon::pickDrier,       &HairSalon::DrierAction},
    /* comb        */ {nullptr,                     &HairSalon::CombAction},
    /* scissors    */ {&HairSalon::pickScissors,    &HairSalon::ScissorAction},
};
// clang-format on

HairSalon::HairSalon(const Variant& variant)
    : LevelScene(kFit), variant_(variant), rub_(variant.rub), panel_(std::span(kPanel).first(size_t(variant.tools))) {}

// ---- creation

bool HairSalon::buildLevel() {
    addBackground("HairSalonBG.jpg");
    buildCharacter();
    // conditioned_ is null until buildCharacter has run, so the reveal layer can only be set after
    // it.
    rub_.revealLayer = conditioned_;
    rub_.attach(*this);
    rub_.onStamp = [this] { hand_.hide(); };
    hand_.attach(*this);
    if (variant_.closedEyes.picture) {
        closedEyes_ = named(createSprite(this, variant_.closedEyes.picture, variant_.closedEyes.at), "closedEyes");
        closedEyes_->setVisible(false);
    }
    buildWaterAndBubbles();
    // Goes before the style builders: they place their nodes with panel_.drop(), which buildPanel
    // supplies, and nearPanel uses it for the hints too.
    buildPanel();
    // Exactly one of the two is built, so either styles_ stays empty or strip_ stays null;
    // showHairstyles relies on both cases being harmless.
    if (variant_.styled.picture) buildStyleTools();
    else buildStyleStrip();

    panel_.setState(variant_.firstTool, ToolState::Usable);
    slideIn(variant_.firstGroup);
    scheduleOnce([this] { HandHint(nearPanel(variant_.firstHint), kRubHintType); }, kFirstHintWait, "FirstHint");
    return true;
}

// Creates the layers from the body up to the conditioned hair. A row without a picture yields
// null, so optional layers are tested before use, while wetHair_ and conditioned_ are used at once
// and need a picture in every variant. A variant that offers the comb or the scissors needs
// longHair or untrimmedHair as well, because fadeStep dereferences its layer.
void HairSalon::buildCharacter() {
    const Variant& v = variant_;
    auto place = [this](const Placed& p, const char* name) {
        return p.picture ? named(createSprite(this, p.picture, p.at), name) : nullptr;
    };
    body_ = place(v.body, "body");
    faceOverlay_ = place(v.faceOverlay, "faceOverlay");
    for (size_t i = 0; i < v.eyebrows.size(); ++i)
        eyebrows_.push_back(named(createSprite(this, numbered("spa_eyebrow", int(i) + 1), v.eyebrows[i]),
                                  "eyebrow" + std::to_string(i)));
    hair_ = place(v.hair, "hair");
    if ((styledHair_ = place(v.styled, "styledHair"))) {
        styledHair_->setScale(v.styledScale);
        styledHair_->setOpacity(0);
    }
    longHair_ = place(v.longHair, "longHair");
    untrimmedHair_ = place(v.untrimmedHair, "untrimmedHair");
    wetHair_ = place(v.wetHair, "wetHair");
    wetHair_->setOpacity(0);
    conditioned_ = place(v.conditioned, "conditionedHair");
    conditioned_->setOpacity(0);
}

void HairSalon::buildWaterAndBubbles() {
    const Variant& v = variant_;
    water_ = named(createSprite(this, v.water[0], v.waterAt), "water");
    water_->setOpacity(0);
    // The frames run for the whole level; picking up and releasing the shower only switches the
    // opacity between 255 and 0.
    water_->runAction(
        RepeatForever::create(FrameAnimation::create({v.water.begin(), v.water.end()}, kWaterFrameSeconds)));
    for (size_t i = 0; i < v.bubbles.size(); ++i) {
        Sprite* b = named(createSprite(this, v.bubble, v.bubbles[i], 0.0f), "bubble" + std::to_string(i));
        b->setOpacity(opacityOf(Bubble::Clear));
        bubbles_.push_back(b);
    }
    // Runs parallel to bubbles_: the same index means the same bubble in both, and the shampoo and
    // wash loops depend on equal sizes.
    bubbleState_.assign(bubbles_.size(), Bubble::Clear);
}

void HairSalon::buildPanel() {
    float drop = PanelDrop(kPanelDrop, kPanelAt.y, screenFit());
    panelBack_ = named(createSprite(this, kPanelPicture, kPanelAt - Vec2{0, drop}), "panel");
    // Every thumbnail starts one window width to the right and slides in with its group.
    panel_.build(*this, drop, 0);

    Sprite* shower = panel_.tool(kShower);
    shower->setOpacity(254);
    shower->setAnchorPoint(kShowerAnchor);
    Size s = shower->contentSize();
    // The spray is a child of the shower, placed by fractions of the picture's size, so it travels
    // with the tool as it is dragged.
    spray_ = named(addParticle(shower, "showerParticle.plist", {kSprayAt.x * s.width, kSprayAt.y * s.height}, 1),
                   "spray");
    spray_->setVisible(false);

    Sprite* drier = panel_.tool(kDrier);
    drier->setAnchorPoint(kDrierAnchor);
    named(addParticle(drier, "drier.plist", kHotAirAt, -1), "hotAir")->setRotation(kHotAirRotation);
}

void HairSalon::buildStyleTools() {
    for (int n = 1; n <= kStyles; ++n) {
        Vec2 rest = kStyleRest[n - 1];
        // Waits one window width to the right of its rest. The move by -kWindowWidth in
        // showHairstyles therefore ends exactly at rest.x, and until then touchables leaves the
        // tool out because its x is beyond the window.
        Vec2 at{kWindowWidth + rest.x, rest.y - panel_.drop()};
        styles_.push_back(named(createSprite(this, numbered("HS", n), at), "styleTool" + std::to_string(n)));
    }
}

void HairSalon::buildStyleStrip() {
    ThumbnailPanel::Config strip;
    strip.direction = ScrollView::Direction::Horizontal;
    strip.start = kStripAt - Vec2{0, panel_.drop()};
    strip.size = kStripSize;
    strip.inner = kStripInner;
    strip.buttonSize = kThumbSize;
    strip.items = kThumbs;
    strip.firstItem = thumbAt(1);
    // Start and step both come from thumbAt, the step being the distance from thumbnail 1 to 2, so
    // the layout must be evenly spaced.
    strip.itemStep = thumbAt(2) - thumbAt(1);
    strip_ = named(ThumbnailPanel::create(
                       this, strip, 0, [](int n) { return numbered("Men_HairThumb", n); },
                       [this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); }),
                   "styleStrip");
    // It rises with a show of its own; nothing in it takes a touch until that is over.
    strip_->setEnabled(false);
    // Brings the strip to its right end early on, so that the scrollToLeft in showHairstyles has
    // the thumbnails to run past.
    scheduleOnce([this] { strip_->scrollToRight(kStripFirstScroll, true); }, kStripFirstScroll, "StripToRight");
}

// The move is relative, so it must run once per thumbnail waiting on the right; a second run would
// carry it a further window width, off the left side.
void HairSalon::slideIn(std::span<const int> tools) {
    for (int t : tools)
        panel_.thumbnail(t)->runAction(
            Sequence::create(DelayTime::create(kSlideWait), MoveBy::create(kSlideSeconds, {-kWindowWidth, 0})));
}

std::vector<const Node*> HairSalon::touchables() const {
    std::vector<const Node*> shown = panel_.onPanel();
    for (Sprite* s : styles_)
        if (s->position().x >= 0 && s->position().x <= kWindowWidth) shown.push_back(s);
    return shown;
}

// ---- the pointing hand and the panel

Vec2 HairSalon::nearPanel(Vec2 at) const { return at - Vec2{0, panel_.drop()}; }

void HairSalon::HandHint(Vec2 start, int type) {
    // A type other than the two known ones ignores the start point and goes to stopAndShow.
    if (type == kRubHintType) hand_.show(kRubHint, start);
    else if (type == kDrierHintType) hand_.show(kDrierHint, start);
    else hand_.stopAndShow();
}

// Advances one page a call, after the first wash and again after the rinse. stage_ changes in the
// callback of the page turn, not at the call, and at kStageDrier a further call does nothing.
void HairSalon::nextTools() {
    if (stage_ == kStageWash) {
        panel_.turnPage(kToConditioner, [this] {
            stage_ = kStageConditioner;
            HandHint(nearPanel(kConditionerHint), kRubHintType);
        });
    } else if (stage_ == kStageConditioner) {
        panel_.turnPage(kToDrier, [this] {
            stage_ = kStageDrier;
            scheduleOnce([this] { HandHint(nearPanel(kDrierHintStart), kDrierHintType); }, kDrierHintWait,
                         "DrierHint");
        });
    }
}

void HairSalon::praise(Vec2 sparkle) {
    overlay()->ResetParticle(false, sparkle, 0);
    overlay()->Appriciations(0);
}

// Keeps wetLevel_ and the layer's opacity equal. The drier counts down from wetLevel_, so changing
// the opacity alone would make the hair jump at its next step.
void HairSalon::setWet(int level) {
    wetLevel_ = level;
    wetHair_->setOpacity(uint8_t(level));
}

// ---- the shampoo and the first wash

void HairSalon::ShampooAction() {
    // The sound goes with the rubbing, lather or not.
    rub_.rubSound(kShampooSound, kShampooGuard);
    Rect box = rub_.brushMarker->boundingBox();
    for (size_t i = 0; i < bubbles_.size(); ++i) {
        // Only clear bubbles count, so rubbing over one already lathered adds nothing to counter_.
        if (bubbleState_[i] != Bubble::Clear || !box.contains(bubbles_[i]->position())) continue;
        hand_.hide();
        bubbleState_[i] = Bubble::Lathered;
        Sprite* b = bubbles_[i];
        b->setOpacity(opacityOf(Bubble::Lathered));
        // The bubble grows from nothing, bouncing to full size; its state is already Lathered, so
        // a further drag event cannot restart the growth.
        b->setScale(0);
        b->runAction(EaseBounceOut::create(ScaleTo::create(kBubbleGrow, 1)));
        // The count includes this bubble, so the step ends with bubble number bubbles() -
        // kShampooShortBy + 1; finishShampoo lathers those still clear.
        if (++counter_ > bubbles() - kShampooShortBy) finishShampoo();
        return;  // one bubble a drag event
    }
}

void HairSalon::finishShampoo() {
    // The wash counts down from here, so the counter must hold the full number even though some
    // bubbles were lathered by this method and not by the player.
    counter_ = bubbles();
    for (size_t i = 0; i < bubbles_.size(); ++i) {
        bubbleState_[i] = Bubble::Lathered;
        // Stops a bubble still growing; otherwise its scale action would go on overwriting the
        // full size set below.
        bubbles_[i]->stopAllActions();
        bubbles_[i]->setOpacity(opacityOf(Bubble::Lathered));
        bubbles_[i]->setScale(1);
    }
    // A variant wets the hair either here or at the end of the rinse in finishRub; both ways the
    // level is 255 before the drier's turn.
    if (variant_.wetAtShampoo) setWet(255);
    praise(variant_.sparkle);
    TouchMethod(kToolPause);
    heldTool_ = kNoTool;
    panel_.setState(kShampoo, ToolState::Done);
    // The shower becomes usable from the callback given to putBack, not while the shampoo is being
    // finished.
    panel_.putBack(kShampoo, CallFunc::create([this] { panel_.setState(kShower, ToolState::Usable); }));
}

void HairSalon::ShowerAciton() {
    Rect box = rub_.brushMarker->boundingBox();
    for (size_t i = 0; i < bubbles_.size(); ++i) {
        if (bubbleState_[i] != Bubble::Lathered || !bubbles_[i]->boundingBox().intersects(box)) continue;
        bubbleState_[i] = Bubble::Washed;
        Sprite* b = bubbles_[i];
        b->setOpacity(opacityOf(Bubble::Washed));
        b->runAction(Sequence::create(
            Spawn::create(FadeOut::create(kBubbleFade), MoveBy::create(kBubbleSink, kBubbleSinkBy)), ScaleTo::create(0, 0)));
        // The comparison reads the count before this bubble is taken off. Starting from bubbles(),
        // the wash ends with bubble number bubbles() - kWashLeft + 1, and finishWash hides the
        // remainder.
        if (counter_-- <= kWashLeft) finishWash();
        return;  // one bubble a drag event
    }
}

void HairSalon::finishWash() {
    rub_.stopSound();
    panel_.setState(kShower, ToolState::Locked);  // it comes back for the rinse
    // From here rubShower sends the shower's drags to the rubbing step instead of the bubbles, and
    // pickShower may take a snapshot.
    firstWashPending_ = false;
    rinsePending_ = true;
    for (Sprite* b : bubbles_) b->setScale(0);
    praise(variant_.sparkle);
    counter_ = 0;
    TouchMethod(kToolPause);
    heldTool_ = kNoTool;
    if (closedEyes_) closedEyes_->setVisible(false);
    panel_.putBack(kShower, CallFunc::create([this] {
                       water_->setOpacity(0);
                       nextTools();
                       // Makes the next pick of the conditioner snapshot the character as it looks
                       // after the wash.
                       rub_.snapshotDue = true;
                   }));
}

// ---- the conditioner and the rinse

void HairSalon::visitCharacter() {
    // Depends on heldTool_ being set before the pick step runs: the shower means the rinse,
    // anything else the conditioner.
    const bool rinse = heldTool_ == kShower;
    // The background first, so that the snapshot hides all that the new look may reach past the
    // hair (the groom's heap of conditioner); then the character and the hair as they are now.
    std::vector<Node*> look{background(), body_, faceOverlay_};
    look.insert(look.end(), eyebrows_.begin(), eyebrows_.end());
    look.push_back(hair_);
    look.push_back(wetHair_);
    if (rinse) look.push_back(conditioned_);
    // The snapshot has to be taken before conditioned_ changes, since it must show the old look
    // that the strokes wipe away. For the conditioner it shows hair without the layer and the
    // layer then goes to 255 beneath it; for the rinse it is the reverse.
    rub_.visitCharacter(variant_.hairPoints, look);
    // Rubbing uncovers the conditioned hair, or for the rinse the hair without it.
    conditioned_->setOpacity(rinse ? 0 : 255);
}

void HairSalon::MaskAction() {
    if (rub_.MaskAction(kPanel[heldTool_].markerOffset)) finishRub();
}

void HairSalon::rubShower() {
    if (firstWashPending_) ShowerAciton();
    else MaskAction();
}

void HairSalon::rubConditioner() {
    MaskAction();
    // MaskAction may have finished the rub and cleared heldTool_. Without this test the sound
    // would start again just after finishRub had stopped it.
    if (heldTool_ == kConditioner) rub_.rubSound(kConditionerSound, kConditionerGuard);
}

void HairSalon::finishRub() {
    // Kept because heldTool_ is cleared before the branches below need to know which tool
    // finished.
    const int tool = heldTool_;
    rub_.stopSound();
    rub_.complete();
    praise(variant_.sparkle);
    if (faceOverlay_) faceOverlay_->setOpacity(0);
    heldTool_ = kNoTool;
    if (tool == kConditioner) {
        panel_.setState(kConditioner, ToolState::Done);
        // Ends the lock that finishWash put on the shower, now for the rinse.
        panel_.setState(kShower, ToolState::Usable);
        panel_.putBack(kConditioner);
        return;
    }
    // With heldTool_ already cleared, onTouchEnded returns before the release step, so the water
    // and the spray are turned off here.
    water_->setOpacity(0);
    panel_.setState(kShower, ToolState::Done);
    spray_->setVisible(false);
    rinsePending_ = false;
    if (closedEyes_) closedEyes_->setVisible(false);
    if (!variant_.wetAtShampoo) setWet(255);
    panel_.putBack(kShower, Sequence::create(DelayTime::create(kAfterRinse), CallFunc::create([this] { nextTools(); })));
}

// ---- the drier, the comb and the scissors: a layer fades one step an event over its picture

bool HairSalon::fadeStep(Sprite* layer, int& level) {
    // A miss returns false just as an ordinary step does, so callers that need to tell them apart
    // compare the level before and after.
    if (!rub_.brushMarker->boundingBox().intersects(layer->boundingBox())) return false;
    // Tested before the decrement, so the finish comes one touching event after the level drops
    // below the limit. From 255 that takes 256 - kFadeDoneBelow fading events and one more. A
    // limit of at least 1 keeps the level from going below 0, where the cast to uint8_t would wrap
    // to 255.
    if (level < kFadeDoneBelow) return true;
    hand_.hide();
    layer->setOpacity(uint8_t(--level));
    return false;
}

void HairSalon::DrierAction() {
    // Works on a copy because setWet is the one place that writes wetLevel_; on a miss the same
    // value is simply written back.
    int level = wetLevel_;
    if (fadeStep(wetHair_, level)) finishDrier();
    else setWet(level);
}

void HairSalon::finishDrier() {
    rub_.stopSound();
    overlay()->ResetParticle(false, variant_.drierSparkle, 0);
    setWet(0);
    TouchMethod(kToolPause);
    panel_.setState(kDrier, ToolState::Done);
    heldTool_ = kNoTool;
    panel_.putBack(kDrier, Sequence::create(DelayTime::create(kAfterDrier),
                                            CallFunc::create([this] { showHairstyles(); })));
}

void HairSalon::CombAction() {
    const int before = longLevel_;
    // The sound plays only if the level changed, that is, when the comb really touched the long
    // hair.
    if (fadeStep(longHair_, longLevel_)) finishCut(kComb);
    else if (longLevel_ != before) rub_.rubSound(kCombSound, kGroomCombGuard);
}

void HairSalon::ScissorAction() {
    const int before = untrimmedLevel_;
    if (fadeStep(untrimmedHair_, untrimmedLevel_)) finishCut(kScissors);
    else if (untrimmedLevel_ != before)
        addBurst(this, "ScissorParticle.plist", rub_.brushMarker->position(), kScissorClippingsZ);
}

// Shared end of the comb and the scissors: the comb leads to the scissors' page, the scissors to
// the shampoo and the first wash group. The faint remainder that fadeStep leaves is cleared by
// setting the opacity to 0.
void HairSalon::finishCut(Tool tool) {
    rub_.stopSound();
    overlay()->ResetParticle(false, variant_.sparkle, 0);
    (tool == kComb ? longHair_ : untrimmedHair_)->setOpacity(0);
    TouchMethod(kToolPause);
    panel_.setState(tool, ToolState::Done);
    heldTool_ = kNoTool;
    // Captures the tool by value, since it runs after the delay, when heldTool_ no longer names
    // it.
    auto then = [this, tool] {
        if (tool == kComb) {
            panel_.turnPage(kToScissors, [this] { HandHint(nearPanel(kCombHint), kRubHintType); });
            return;
        }
        panel_.thumbnail(kScissors)->runAction(MoveBy::create(kToScissors.seconds, {-kWindowWidth, 0}));
        panel_.setState(kShampoo, ToolState::Usable);
        slideIn(kFirstWashGroup);
    };
    panel_.putBack(tool, Sequence::create(DelayTime::create(kAfterComb), CallFunc::create(then)));
}

// ---- the hairstyles

void HairSalon::showHairstyles() {
    panel_.thumbnail(kDrier)->runAction(MoveBy::create(kStylesSlide, {-kWindowWidth, 0}));
    for (Sprite* s : styles_) s->runAction(MoveBy::create(kStylesSlide, {-kWindowWidth, 0}));
    if (!strip_) return;
    // The strip rises, pauses and scrolls back to the left; touch is enabled last, so a thumbnail
    // cannot be chosen during the show.
    strip_->runAction(Sequence::create(DelayTime::create(kStripWait), MoveBy::create(kStripRiseSeconds, kStripRise),
                                       DelayTime::create(kStripPause),
                                       CallFunc::create([this] { strip_->scrollToLeft(kStripScroll, true); }),
                                       DelayTime::create(kStripSettle), CallFunc::create([this] {
                                           strip_->setEnabled(true);
                                           strip_->setTouchEnabled(true);
                                       })));
}

bool HairSalon::pickStyle(Vec2 touch) {
    for (int n = 1; n <= int(styles_.size()); ++n) {
        Sprite* s = styles_[size_t(n - 1)];
        if (!s->boundingBox().contains(touch)) continue;
        // Recorded before the first drag moves the tool; returnStyle brings it back to this point.
        styleHome_ = s->position();
        s->setPicture(numbered("HSUse", n));
        heldStyle_ = n;
        s->setLocalZOrder(kStyleZ);
        // Strokes start afresh with each pick, so those of an earlier, abandoned attempt do not
        // carry over.
        counter_ = 0;
        return true;
    }
    return false;
}

void HairSalon::cutStyle(Vec2 touch) {
    const int n = heldStyle_;
    Sprite* s = styles_[size_t(n - 1)];
    s->setPosition(touch + styleHold(n));
    // Tests the tool's position, not the finger's. Moves outside the area neither count nor reset
    // the strokes already made.
    if (!kHairArea.contains(s->position())) return;
    rub_.rubSound(kCombSound, kStyleCombGuard);
    addBurst(this, "cuttingHair.plist", s->position() + styleTip(n));
    // The old count is compared, so the style takes at move number kStyleStrokes + 1 inside the
    // hair area.
    if (counter_++ >= kStyleStrokes) finishStyle();
}

// Takes the number as an argument because both callers have already cleared heldStyle_. The
// resting picture returns only when the slide ends.
void HairSalon::returnStyle(int n) {
    Sprite* s = styles_[size_t(n - 1)];
    s->runAction(Sequence::create(MoveTo::create(kStyleReturn, styleHome_),
                                  CallFunc::create([s, n] { s->setPicture(numbered("HS", n)); })));
}

void HairSalon::finishStyle() {
    const int n = heldStyle_;
    // Cleared while the finger may still be down, so later moves cut nothing and the release does
    // not send the tool back a second time.
    heldStyle_ = 0;
    counter_ = 0;
    TouchMethod(kStylePause);
    returnStyle(n);
    overlay()->ResetParticle(false, hair_->position(), 0);
    styledHair_->setPicture(numbered("HSHair_", n));
    // Style tools swap hair_ for styledHair_, whereas the strip's SelectItem changes the picture
    // of hair_ itself.
    hair_->setOpacity(0);
    styledHair_->setOpacity(255);
    overlay()->Appriciations(0);
    hairstyleChosen();
}

void HairSalon::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    pressPulse(sender);
    playEffect("PARTICLE2.mp3");
    addBurst(this, "LevelSparcle.plist", kChoiceSparkle, kChoiceSparkleZ);
    overlay()->Appriciations(kChoicePraiseDelay);
    // The button's tag is the number in the picture's name, so tag 3 gives "Men_Hair3.png".
    hair_->setPicture(numbered("Men_Hair", sender->tag()));
    hairstyleChosen();
}

void HairSalon::hairstyleChosen() {
    // The first hairstyle ends the level; later ones only change the hair.
    if (styleDone_) return;
    styleDone_ = true;
    scheduleOnce([this] { levelDone(); }, variant_.completionDelay, "LevelDone");
}

// ---- the tools' picks and releases

void HairSalon::pickShower() {
    spray_->setVisible(true);
    if (firstWashPending_ || rinsePending_) water_->setOpacity(255);
    if (closedEyes_) closedEyes_->setVisible(true);
    // The first wash needs no snapshot; the rinse takes one unless it has one already.
    if (rub_.snapshotDue) {
        // Cleared on the first wash too, although no snapshot is taken then; finishWash sets it
        // again for the conditioner.
        rub_.snapshotDue = false;
        if (!firstWashPending_) visitCharacter();
    }
    // The handle of the looped sound is kept in rub_, whose stopSound is called both on release
    // and when a step finishes.
    rub_.soundHandle = playEffectLooped(kShowerSound);
}

void HairSalon::pickConditioner() {
    if (rub_.snapshotDue) {
        rub_.snapshotDue = false;
        visitCharacter();
    }
}

void HairSalon::pickDrier() { rub_.soundHandle = playEffectLooped(kDrierSound); }

void HairSalon::pickScissors() { rub_.soundHandle = playEffectLooped(kScissorsSound); }

void HairSalon::releaseShower() {
    spray_->setVisible(false);
    water_->setOpacity(0);
}

// ---- touches

bool HairSalon::pickTool(Vec2 touch) {
    int tool = panel_.pickUp(touch, rub_.brushMarker);
    if (tool < 0) return false;
    // Must come before the pick step, because visitCharacter reads heldTool_ to choose between
    // conditioner and rinse.
    heldTool_ = tool;
    run(kSteps[tool].pick);
    return true;
}

bool HairSalon::onTouchBegan() {
    Vec2 touch = touchPoint();
    rub_.touchBegan(touch);
    // Style tools get the touch first, and a panel tool is tried only if none was hit, so one
    // touch does not hold both.
    if (!pickStyle(touch)) pickTool(touch);
    return true;
}

void HairSalon::onTouchMoved() {
    Vec2 touch = touchPoint();
    if (heldStyle_) cutStyle(touch);
    if (heldTool_ == kNoTool) return;
    panel_.follow(heldTool_, touch);
    rub_.touchMoved(touch, kPanel[heldTool_].markerOffset);
    // Comes last because the drag step may finish the tool and set heldTool_ to kNoTool, which
    // must not be used as an index into kPanel or kSteps.
    run(kSteps[heldTool_].drag);
}

void HairSalon::onTouchEnded() {
    if (heldStyle_) {
        // Let go before the style took: it goes back, and the hair stays as it was.
        const int n = heldStyle_;
        heldStyle_ = 0;
        TouchMethod(kStylePause);
        returnStyle(n);
        return;
    }
    // Also the way out for a tool that finished in mid-drag: its finish method has already called
    // putBack, and a second call here is avoided.
    if (heldTool_ == kNoTool) return;
    const int tool = heldTool_;
    rub_.stopSound();
    TouchMethod(kToolPause);
    heldTool_ = kNoTool;
    panel_.putBack(tool);
    // Uses the saved number, as heldTool_ is already cleared; a release step therefore cannot rely
    // on heldTool_.
    run(kSteps[tool].release);
}
