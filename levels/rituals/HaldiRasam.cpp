/*
 * Runs the ceremony in stages: popup, paste, clock, sponge, share button. While popup_ is set it
 * holds back the level's own touches; its onReady clears the pointer and raises the tools. From
 * there the leaf and sponge states decide what a drag does, and each finished step starts the next
 * from an action's callback. Most tools enter and leave by relative moves, so their starting
 * offsets must match the moves that follow.
 */
#include "levels/rituals/HaldiRasam.h"

#include <string>
#include <string_view>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "levels/common/ToolPanel.h"
#include "levels/rituals/HaldiPreparation.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace haldi;

namespace {

// Indexed by Tool, so the order must follow that enum.
constexpr int kToolTags[] = {0, 10, 1000};  // Idle, InHand, Done

Vec2 centreOf(const Node* n) { return {n->contentSize().width / 2, n->contentSize().height / 2}; }

}  // namespace

// The character is chosen once, here; a later change of isHandView does not affect this level.
HaldiRasam::HaldiRasam() : variant_(isHandView ? kBride : kGroom), rub_(kLeafRub) {}

// ---- creation

bool HaldiRasam::buildLevel() {
    auto preparation = SceneFrame::create<HaldiPreparation>();
    if (!preparation) return false;
    popup_ = named(addChild(std::move(preparation), kPopupZ, kPopupTag), "preparation");
    popup_->onReady = [this] {
        // Cleared before the popup goes, so that no touch or touchables() call reaches a removed
        // node.
        popup_ = nullptr;  // it removes itself right after this
        StartScreen();
    };

    addBackground("HM_Bg.jpg");
    share_ = named(createSprite(this, "Btnshare.png", {kShareX, kShareY + iWidth / 1.7f + iWidthX}, kShareZ), "share");
    // Zero width keeps the button out of sight and out of touchables() until washed() restores the
    // scale.
    share_->setScale(0, 1);

    buildTools();
    buildCharacter();
    // The canvas comes after the character, so it covers the haldi layer (the bride's eyelids, at
    // z 2, stay above it).
    rub_.attach(*this);
    // Needs both the character and the attached canvas, since it draws the one onto the other.
    ResetTexture();
    clock_.build(*this, kClockX, kClockZ);
    return true;
}

void HaldiRasam::buildTools() {
    // Must be set first: every onPanel() call below subtracts it.
    drop_ = PanelDrop(float(iWidth), kPanelAt.y, screenFit());
    // The panel, bowl and leaf start kRise short of their places, which StartScreen() makes up.
    panel_ = named(createSprite(this, "spa_panel.png", onPanel(kPanelAt) - kRise, kToolZ), "panel");
    pasteBowl_ = named(createSprite(this, "HM_Bowl.png", onPanel(kPasteBowlAt) - kRise, kToolZ), "pasteBowl");
    leaf_ = named(createSprite(this, "HM_Leaf1.png", onPanel(kLeafRest) - kRise, kToolZ), "leaf");
    setLeafState(Tool::Idle);

    // Starts kSlideIn away from its rest and arrives when the clock's hand has turned.
    sponge_ = named(createSprite(this, "HaldiSpounch.png", onPanel(kSpongeRest) - kSlideIn, kToolZ), "sponge");
    setSpongeState(Tool::Idle);
    named(addParticle(sponge_, "soapBubbles.plist", centreOf(sponge_)), "spongeBubbles");
}

void HaldiRasam::buildCharacter() {
    const Variant& v = variant_;
    // The groom and his sofa sit lower by 0.7 iWidth.
    const Vec2 shift = v.bride ? Vec2{0, 0} : Vec2{0, -kGroomDrop * float(iWidth)};
    auto add = [&](const Piece& p) { return named(createSprite(this, p.picture, p.at + shift, p.scale), p.name); };

    // These pieces are added before the character and the haldi after it, which sets the drawing
    // order among equal z-orders. The eyeballs are found by name, and a bride variant must include
    // them because their position is read below.
    for (const Piece& p : v.behind) {
        Sprite* s = add(p);
        if (p.name == std::string_view(kEyeBalls)) eyeBalls_ = s;
    }
    character_ = add(v.character);
    for (const Piece& p : v.front) {
        Sprite* s = add(p);
        s->setLocalZOrder(p.z);
        eyeLids_ = s;
    }
    haldi_ = add(v.haldi);

    if (v.bride) {
        eyeRest_ = eyeBalls_->position();
        // Blinks for ever, with an open spell drawn once.
        const float open = kBlinkBase + float(Engine::get().random().next() % kBlinkSpread);
        Sprite* lids = eyeLids_;
        lids->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(open), CallFunc::create([lids] { lids->setPicture(kBrideLidsShut); }),
                             DelayTime::create(kBlinkShut),
                             CallFunc::create([lids] { lids->setPicture(kBrideLidsOpen); }))));
    }
}


// The canvas is wiped to transparent before the character is drawn again, so no trace of the
// earlier stroke remains.
void HaldiRasam::ResetTexture() {
    flushTextures();
    rub_.rubCanvas->clear(0, 0, 0, 0);
    Node* look[] = {character_};
    rub_.visitCharacter(variant_.points, look);
}

void HaldiRasam::StartScreen() {
    // A relative move: a second call would lift the tools past their places.
    for (Sprite* tool : {panel_, pasteBowl_, leaf_}) tool->runAction(MoveBy::create(kRiseTime, kRise));
}

std::vector<const Node*> HaldiRasam::touchables() const {
    if (popup_) return popup_->touchables();
    std::vector<const Node*> out;
    auto settled = [](const Node* n) { return n->numberOfRunningActions() == 0; };
    if (leafState_ == Tool::Idle && settled(leaf_)) out.push_back(leaf_);
    // The sponge counts only after the leaf is Done, and both tools only while at rest.
    if (leafState_ == Tool::Done && spongeState_ == Tool::Idle && settled(sponge_)) out.push_back(sponge_);
    if (share_->scaleX() > 0) out.push_back(share_);
    return out;
}

// ---- state, and what it shows

void HaldiRasam::setLeafState(Tool state) {
    leafState_ = state;
    leaf_->setTag(kToolTags[int(state)]);
}

void HaldiRasam::setSpongeState(Tool state) {
    spongeState_ = state;
    sponge_->setTag(kToolTags[int(state)]);
}

void HaldiRasam::setHaldiOpacity(int opacity) {
    haldiOpacity_ = opacity;
    haldi_->setOpacity(uint8_t(opacity));
}

// ---- touches

bool HaldiRasam::onTouchBegan() {
    if (popup_) return true;  // the popup has the touches; the eyes still reset on the lift
    // Takes a tool only if it is idle and still; the setter is passed in so that the state and its
    // tag change together.
    auto pick = [this](Sprite* tool, Tool state, void (HaldiRasam::*set)(Tool)) {
        if (state != Tool::Idle || tool->numberOfRunningActions() != 0) return;
        playEffect(kToolClick);
        pressPulse(tool);
        (this->*set)(Tool::InHand);
    };
    if (hit(leaf_))
        pick(leaf_, leafState_, &HaldiRasam::setLeafState);
    else if (hit(sponge_))
        pick(sponge_, spongeState_, &HaldiRasam::setSpongeState);
    else if (hit(share_))
        tapShare();
    // Every press starts a new stroke point, whether or not a tool was hit.
    rub_.touchBegan(touchPoint());
    return true;
}

void HaldiRasam::onTouchMoved() {
    if (popup_) return;
    if (variant_.bride) followEyes();
    rub_.currentPoint = touchPoint();
    if (leafState_ == Tool::InHand) spread();
    if (spongeState_ == Tool::InHand) wash();
}

void HaldiRasam::onTouchEnded() {
    // Stands before the popup check so that the eyes return to rest on every lift.
    if (variant_.bride) {
        eyeLock_ = false;
        eyeBalls_->setPosition(eyeRest_);
    }
    if (popup_) return;
    if (leafState_ == Tool::InHand) {
        // The paste must go on in one stroke: a lift takes it all off again.
        ResetTexture();
        // Reached only for an unfinished stroke; pasteSpread() has already moved the leaf on to
        // Done, so a completed paste survives the lift.
        leaf_->runAction(MoveTo::create(kToolReturn, onPanel(kLeafRest)));
        TouchMethod(kLiftLock);
        setLeafState(Tool::Idle);
    } else if (spongeState_ == Tool::InHand) {
        // What the sponge washed off stays off.
        sponge_->runAction(MoveTo::create(kToolReturn, onPanel(kSpongeRest)));
        TouchMethod(kLiftLock);
        setSpongeState(Tool::Idle);
    }
}

// The lock limits the eyes to one move per kEyeFollowRest. The offset is a fraction of the
// finger's distance from the rest point: with a factor of 0.1, a finger 100 to the right would
// shift them 10.
void HaldiRasam::followEyes() {
    if (eyeLock_) return;
    eyeLock_ = true;
    eyeBalls_->setPosition(eyeRest_ + (touchPoint() - eyeRest_) * kEyeFollow);
    scheduleOnce([this] { eyeLock_ = false; }, kEyeFollowRest, "EyeFollow");
}

// ---- the paste: the leaf uncovers the haldi under the canvas

void HaldiRasam::spread() {
    const Vec2 touch = touchPoint();
    leaf_->setPosition(touch);
    rub_.touchMoved(touch, {0, 0});
    // A true result means the stroke has done its work and ends the step.
    if (rub_.MaskAction({0, 0})) pasteSpread();
}

void HaldiRasam::pasteSpread() {
    TouchMethod(kStepLock);
    rub_.complete();  // the canvas is clear: the whole haldi shows
    // Set before the leaf travels back, so further moves of the same finger no longer rub.
    setLeafState(Tool::Done);
    leaf_->runAction(
        Sequence::create(MoveTo::create(kToolReturn, onPanel(kLeafRest)), CallFunc::create([this] { runClock(); })));
}

void HaldiRasam::runClock() {
    // The bowl and leaf leave by the same vector that later brings the sponge in.
    pasteBowl_->runAction(MoveBy::create(kSlideTime, kSlideIn));
    leaf_->runAction(MoveBy::create(kSlideTime, kSlideIn));
    // The ticking stops as the clock hides; the sponge comes once the hand has turned.
    clock_.start({.shown = kClockShown,
                  .turn = kClockTurn,
                  .tickUntil = WaitClock::TickUntil::Hidden,
                  .turned = [this] { sponge_->runAction(MoveBy::create(kSlideTime, kSlideIn)); }});
}

// ---- washing: each drag over the character fades the haldi one step

void HaldiRasam::wash() {
    sponge_->setPosition(touchPoint());
    // The sponge's position must lie in the haldi's box; drags elsewhere move the sponge without
    // washing.
    if (!haldi_->boundingBox().contains(sponge_->position()) || haldiOpacity_ == 0) return;
    // One step per move event. With a floor of 55, 200 events would take 255 down to 55, and the
    // next would call washed(), which clears the rest at once.
    if (haldiOpacity_ > kHaldiFadeFloor)
        setHaldiOpacity(haldiOpacity_ - 1);
    else
        washed();
}

void HaldiRasam::washed() {
    setHaldiOpacity(0);
    share_->setScale(1, 1);
    levelDone(kCelebrationDelay);
    TouchMethod(kStepLock);
    // Done stops wash() for the rest of this drag and keeps the lift from starting a second
    // return.
    setSpongeState(Tool::Done);
    // The sponge first reaches its rest, then leaves together with the panel by the same move.
    sponge_->runAction(Sequence::create(MoveTo::create(kToolReturn, onPanel(kSpongeRest)), CallFunc::create([this] {
                                            sponge_->runAction(MoveBy::create(kSlideTime, kToolsAway));
                                            panel_->runAction(MoveBy::create(kSlideTime, kToolsAway));
                                        })));
}

// The two callbacks are a pair: whatever the first hides, the second must show again.
void HaldiRasam::tapShare() {
    // The picture shows the level without its buttons.
    shareFromButton(
        share_,
        [this] {
            overlay()->setVisible(false);
            share_->setVisible(false);
        },
        [this] {
            overlay()->setVisible(true);
            share_->setVisible(true);
        });
}
