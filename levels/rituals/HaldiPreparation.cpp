/*
 * Drives the making of the paste as a chain of item states, with at most one item on offer at a
 * time. A press takes the offered item in hand, a drag into the bowl starts its pour, and the end
 * of the pour offers the next item named in the ingredient table. The spoon ends that chain and
 * has its own states: once dropped in, it is pressed and dragged to stir until enough move events
 * are counted. Timed actions carry each step to the next, so the states are set before an action
 * starts, to keep touches from interfering.
 */
#include "levels/rituals/HaldiPreparation.h"

#include <algorithm>
#include <string>

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace haldi;

namespace {

constexpr int kTagOffered = 0, kTagInHand = 10, kTagUnavailable = 100;
constexpr int kTagSpoonWaiting = 999, kTagSpoonStirring = 998;
// One below full, so the eye sees no difference while dragItem() can tell a poured ingredient from
// a fresh one by its opacity.
constexpr uint8_t kPouredOpacity = 254;

enum Fill { kPowder = 0, kWet = 1, kPaste = 2 };

// Scales bytes to the 0 to 1 range of particle colours: a channel of 51 becomes 0.2.
Color4F opaque(Color3B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; }

// The popup's pointing hand: item 1 to the bowl, the spoon to the bowl, the stirring sway.
constexpr HandPath kHintFirst{.hop = HandMove{kHintFirstTo, kHintTime}, .hopRotation = 0};
constexpr HandPath kHintSpoon{.hop = HandMove{kHintSpoonTo, kHintTime}, .hopRotation = 0};
constexpr HandMove kStirSway[] = {{kHintStirTo, kHintTime, kHintSway}, {kHintStirFrom, kHintTime, -kHintSway}};
constexpr HandPath kHintStir{.moves = kStirSway};

}  // namespace

bool HaldiPreparation::build() {
    createSprite(this, "Black.png", kPopupCentre, kDimmerScale)->setName("dimmer");
    createSprite(this, "HM_Popup.png", kPopupCentre, 1.0f)->setName("frame");

    // Items count from 1; slot 0 of each array stays empty. Every item starts unavailable, and
    // only the first is then offered.
    for (int i = 1; i <= kItems; ++i) {
        panelItems_[i] = named(createSprite(this, "HM_Panel" + std::to_string(i) + ".png", kIngredients[i].panel, 1.0f),
                               "panelItem" + std::to_string(i));
        setItemState(i, ItemState::Unavailable);
    }
    setItemState(kFirstOffered, ItemState::Offered);
    panelItems_[kSpoon]->setRotation(kSpoonPanelTurn);
    // The spoon waits kSpoonSlide to the side of its panel place; offerSpoon() later moves it back
    // by the same amount, so both must use the one constant.
    panelItems_[kSpoon]->setPositionX(kIngredients[kSpoon].panel.x + kSpoonSlide);

    for (int i = 1; i <= kItems; ++i)
        inHand_[i] = named(createSprite(this, "HM_Use" + std::to_string(i) + ".png", kParked),
                           "inHand" + std::to_string(i));
    // The spoon's in-hand slot holds the spoon shown in the bowl. While the player drags the
    // spoon, it is the panel picture that moves, unlike the other items.
    spoonInBowl_ = inHand_[kSpoon];
    spoonInBowl_->setName("spoonInBowl");
    spoonInBowl_->setPosition(kSpoonInBowl);
    spoonInBowl_->setRotation(kSpoonInBowlTurn);
    // Needs spoonInBowl_ to be set already, since it writes the tag and opacity there.
    setSpoonState(SpoonState::NotInBowl);

    named(createSprite(this, "HM_PanelBowl.png", kBowlAt), "bowl");
    // The order must match the Fill values, which index fills_ in pour() and stir().
    const char* fills[] = {"HM_PanelBowlUP.png", "HM_PanelBowlUP1.png", "HM_PanelBowlUP2.png"};
    for (int f = 0; f < 3; ++f) {
        fills_[size_t(f)] = named(createSprite(this, fills[f], kBowlAt), "fill" + std::to_string(f));
        fills_[size_t(f)]->setOpacity(0);
    }
    spoonInBowl_->setLocalZOrder(kSpoonInBowlZ);
    named(createSprite(this, "HM_PanelBowl1.png", kBowlAt, kBowlFrontZ), "bowlFront");

    for (int i = 1; i <= kItems; ++i) {
        const Ingredient& in = kIngredients[i];
        // An item without an effect leaves a null entry in effects_, which is why pour() tests the
        // pointer.
        if (!in.effect) continue;
        ParticleSystem* fx = named(addParticle(this, in.effect, in.effectAt, kEffectZ), "pour" + std::to_string(i));
        fx->setScale(in.effectScale.x, in.effectScale.y);
        if (in.recolour) {
            fx->setStartColor(opaque(in.startColour));
            fx->setEndColor(opaque(in.endColour));
        }
        // Stopped here so that nothing is emitted until pour() resets the system.
        fx->stopSystem();
        effects_[i] = fx;
    }

    hand_.attach(*this, kHintZ);
    hand_.show(kHintFirst, kHintFirstFrom);
    return true;
}

// Mirrors the conditions of onTouchBegan(), so the two must change together. An item still moving
// is left out, but the waiting spoon is listed even while it pulses.
std::vector<const Node*> HaldiPreparation::touchables() const {
    std::vector<const Node*> out;
    for (int i = 1; i <= kItems; ++i)
        if (state_[i] == ItemState::Offered && panelItems_[i]->numberOfRunningActions() == 0) out.push_back(panelItems_[i]);
    if (spoon_ == SpoonState::Waiting) out.push_back(spoonInBowl_);
    return out;
}

// ---- state, and what it shows

void HaldiPreparation::setItemState(int item, ItemState state) {
    state_[item] = state;
    // Listed in the order of ItemState, whose value is the index: Unavailable gives 100, Offered
    // 0, InHand 10.
    const int tags[] = {kTagUnavailable, kTagOffered, kTagInHand};
    panelItems_[item]->setTag(tags[int(state)]);
}

void HaldiPreparation::setPoured(int item) {
    poured_[item] = true;
    inHand_[item]->setOpacity(kPouredOpacity);
}

// State, tag and opacity change together here. Waiting, for example, gives tag 999 and opacity
// 254, while Done drops the tag to 0 but leaves the spoon visible for its way out.
void HaldiPreparation::setSpoonState(SpoonState state) {
    spoon_ = state;
    const int tags[] = {0, kTagSpoonWaiting, kTagSpoonStirring, 0};
    spoonInBowl_->setTag(tags[int(state)]);
    spoonInBowl_->setOpacity(state == SpoonState::NotInBowl ? 0 : kPouredOpacity);
}

// Callers pass the finger's point, not the place of the dragged picture, which is offset by its
// grip.
bool HaldiPreparation::inBowl(Vec2 p) { return kBowlOpening.contains(p); }

// ---- touches

bool HaldiPreparation::onTouchBegan() {
    if (spoon_ == SpoonState::Waiting && hit(spoonInBowl_)) {
        hand_.hide();
        // Ends the endless pulse begun in offerSpoon(). It can stop at any size, so the scale is
        // put back to 1.
        spoonInBowl_->stopAllActions();
        spoonInBowl_->setScale(1);
        playEffect(kToolClick);
        setSpoonState(SpoonState::Stirring);
        return true;
    }
    for (int i = 1; i <= kItems; ++i) {
        Sprite* item = panelItems_[i];
        // Ignoring items with running actions keeps a finger from catching the spoon while it
        // slides in, although it is marked Offered before the slide starts.
        if (state_[i] != ItemState::Offered || item->numberOfRunningActions() != 0 || !hit(item)) continue;
        playEffect(kToolClick);
        pressPulse(item);
        setItemState(i, ItemState::InHand);
        selected_ = i;
        break;
    }
    return true;
}

void HaldiPreparation::onTouchMoved() {
    // Stirring comes first, and a finished count shuts it off. An item is dragged only while it is
    // InHand, so a pour that has begun no longer follows the finger.
    if (spoon_ == SpoonState::Stirring && stirCount_ != kStirDone) return stir();
    if (selected_ != kNoItem && state_[selected_] == ItemState::InHand) dragItem();
}

// An item that has been poured or dropped is no longer InHand, so the lift leaves it to its
// running actions instead of sending it back.
void HaldiPreparation::onTouchEnded() {
    if (spoon_ == SpoonState::Stirring) {
        // The count stays; the next stroke must start on the spoon again.
        setSpoonState(SpoonState::Waiting);
    } else if (selected_ != kNoItem && state_[selected_] == ItemState::InHand) {
        sendBack(selected_);
    }
    TouchMethod(kLiftLock);
}

// ---- taking the ingredients to the bowl

void HaldiPreparation::dragItem() {
    const int i = selected_;
    Sprite* dragged = nullptr;
    if (i == kSpoon) {
        dragged = panelItems_[i];
        dragged->setLocalZOrder(kDragZ);
        dragged->setPosition(touchPoint() + kSpoonGrip);
    } else {
        // The panel picture is swapped for the in-hand one at the first move, not at the press, so
        // a plain tap leaves the panel picture showing.
        panelItems_[i]->setVisible(false);
        dragged = inHand_[i];
        dragged->setLocalZOrder(kDragZ);
        dragged->setPosition(touchPoint() + kIngredientGrip);
    }
    // A poured ingredient is dimmed by one step and cannot pour again.
    if (!inBowl(touchPoint()) || dragged->opacity() != 255) return;
    if (i == kSpoon)
        dropSpoon();
    else
        pour(i);
}

void HaldiPreparation::pour(int item) {
    const Ingredient& in = kIngredients[item];
    hand_.hide();
    // Leaving InHand at once stops further drags and keeps the lift from calling sendBack(), which
    // would move the same sprite against this sequence.
    setItemState(item, ItemState::Unavailable);
    setPoured(item);
    TouchMethod(kPourLock);

    Sprite* held = inHand_[item];
    ParticleSystem* fx = effects_[item];
    // Tilt over the bowl, pour for kPourTime, then return upright. The fades started in the first
    // callback last as long as the delay, so the fill has changed by the time the effect is
    // stopped. Ingredients with any other change leave the fills as they are.
    held->runAction(Sequence::create(
        Spawn::create(MoveTo::create(kPourMove, in.pour), RotateTo::create(kPourMove, in.tilt)),
        CallFunc::create([this, fx, in] {
            if (fx) fx->resetSystem();
            if (in.change == BowlChange::PowderIn) {
                fills_[kPowder]->runAction(FadeIn::create(kPourTime));
            } else if (in.change == BowlChange::PowderToWet) {
                fills_[kWet]->runAction(FadeIn::create(kPourTime));
                fills_[kPowder]->runAction(FadeOut::create(kPourTime));
            }
        }),
        DelayTime::create(kPourTime), CallFunc::create([this, fx] {
            playEffect("PARTICLE2.mp3");
            addParticle(this, "LevelSparcle.plist", kSparkleAt, kSparkleZ);
            if (fx) fx->stopSystem();
        }),
        Spawn::create(MoveTo::create(kReturnMove, in.panel), RotateTo::create(kReturnMove, 0)),
        CallFunc::create([this, item] { afterPour(item); })));
}

// The used item stays Unavailable. Only now is its successor offered, so pours cannot overlap;
// kNoItem ends the chain.
void HaldiPreparation::afterPour(int item) {
    inHand_[item]->setLocalZOrder(kRestZ);
    panelItems_[item]->setVisible(true);  // back on the panel, used
    inHand_[item]->setPosition(kParked);
    const Item next = kIngredients[item].next;
    if (next == kNoItem) return;
    setItemState(next, ItemState::Offered);
    if (next == kSpoon) offerSpoon();
}

void HaldiPreparation::offerSpoon() {
    Sprite* spoon = panelItems_[kSpoon];
    // The pulse and the hint start only after the slide, when the spoon can be taken.
    spoon->runAction(Sequence::create(
        DelayTime::create(kSpoonDelay), MoveBy::create(kSpoonSlideTime, {-kSpoonSlide, 0}), CallFunc::create([this] {
            // It pulses unseen until it is dropped in.
            spoonInBowl_->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(kSpoonPulse, 1 - kSpoonPulseDown), ScaleTo::create(kSpoonPulse, 1))));
            hand_.show(kHintSpoon, kHintSpoonFrom);
        })));
}

// Swaps the dragged panel spoon for the one in the bowl. The state becomes Waiting, not Stirring,
// so the finger that dropped it must lift and press the bowl spoon before it can stir.
void HaldiPreparation::dropSpoon() {
    hand_.hide();
    Sprite* spoon = panelItems_[kSpoon];
    setItemState(kSpoon, ItemState::Unavailable);
    spoon->setOpacity(0);
    spoonInBowl_->setPosition(kSpoonInBowl);
    setSpoonState(SpoonState::Waiting);
    TouchMethod(kSpoonDropLock);
    hand_.show(kHintStir, kHintStirFrom);
}

void HaldiPreparation::sendBack(int item) {
    // Unavailable during the way back, so the item cannot be caught in flight; the closing
    // callback offers it again and clears the selection.
    setItemState(item, ItemState::Unavailable);
    if (item == kSpoon) {
        panelItems_[item]->runAction(
            Sequence::create(MoveTo::create(kReturnMove, kIngredients[item].panel), CallFunc::create([this, item] {
                                 setItemState(item, ItemState::Offered);
                                 selected_ = kNoItem;
                             })));
        return;
    }
    Sprite* held = inHand_[item];
    held->runAction(Sequence::create(
        Spawn::create(MoveTo::create(kReturnMove, kIngredients[item].panel), RotateTo::create(kReturnMove, 0)),
        CallFunc::create([this, item, held] {
            held->setLocalZOrder(kRestZ);
            panelItems_[item]->setVisible(true);
            setItemState(item, ItemState::Offered);
            selected_ = kNoItem;
            held->setPosition(kParked);
        })));
}

// ---- stirring

void HaldiPreparation::stir() {
    const float x = touchPoint().x;
    // Between the edges the spoon follows the finger with a fixed offset; beyond them it rests at
    // a stop. Its height stays at kStirY whatever the finger does.
    if (x > kStirLeft && x < kStirRight)
        spoonInBowl_->setPosition(x + kStirFollowOffset, kStirY);
    else if (x < kStirLeft)
        spoonInBowl_->setPosition(kStirLeftStop, kStirY);
    else if (x > kStirRight)
        spoonInBowl_->setPosition(kStirRightStop, kStirY);

    // Counts move events, not distance, and also those beyond the edges.
    ++stirCount_;
    Sprite* wet = fills_[kWet];
    Sprite* paste = fills_[kPaste];
    // Each event shifts one step from wet to paste: from 255 and 0, a hundred events give 155 and
    // 100. The clamps matter because a byte below 0 would wrap round to 255.
    wet->setOpacity(uint8_t(std::max(0, wet->opacity() - 1)));
    paste->setOpacity(uint8_t(std::min(255, paste->opacity() + 1)));
    if (stirCount_ == kStirEvents) pasteReady();
}

void HaldiPreparation::pasteReady() {
    // Sets the final look outright, however far the single steps have come.
    fills_[kWet]->setOpacity(0);
    fills_[kPaste]->setOpacity(255);
    stirCount_ = kStirDone;
    // Done also keeps the coming lift from turning the spoon back to Waiting.
    setSpoonState(SpoonState::Done);
    playEffect("PARTICLE2.mp3");
    addParticle(this, "LevelSparcle.plist", kBowlAt, kSparkleZ);
    // onReady runs before the removal, while this object and its callback still exist.
    spoonInBowl_->runAction(Sequence::create(DelayTime::create(kSpoonOutWait),
                                             MoveBy::create(kSpoonOutRiseTime, kSpoonOutRise),
                                             MoveBy::create(kSpoonOutAwayTime, kSpoonOutAway), CallFunc::create([this] {
                                                 if (onReady) onReady();
                                                 removeFromParent();
                                             })));
}
