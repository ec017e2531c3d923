/*
 * Plays a wedding ritual as a chain of touch steps: items are dragged onto their places, the party
 * appears, a match lights the fire, a knot is tied, garlands and mangalsutra are put on, and
 * sindoor is painted. buildLevel creates the nodes for all the steps at once and keeps the later
 * ones transparent, at scale zero or below the screen. The touch handlers pick a method by the
 * state members, so a step becomes playable when its state is set. The end of a step runs a timed
 * action sequence whose callbacks bring in the next step's nodes and hint. The setters change a
 * state together with the tag or opacity that shows it, so states should be changed through them.
 */
#include "levels/rituals/WeddingRasam.h"

#include <functional>
#include <string>

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/fx/FrameAnimation.h"
#include "engine/fx/Skeleton.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace wedding;

namespace {

// Indexed by the state's integer value, so the entries must stay in the order of the enumerators;
// the same holds for the two tables below.
constexpr int kMatchTags[] = {0, 1, 3};  // Waiting, Held, Delivered
constexpr int kPropTags[] = {5, 0, 1};   // Unavailable, Waiting, Held
// Indexed by Sindoor. The values lie within two of full opacity, so the icon looks the same in all
// four states while the number still tells them apart.
constexpr uint8_t kSindoorOpacity[] = {255, 254, 253, 253};

std::string itemPicture(int n) { return "PutItem" + std::to_string(n) + ".png"; }

// Cuts the last five characters, the length of ".json", and appends the new extension: "x.json"
// becomes "x.atlas". The name must therefore end in a five-character extension.
std::string atlasOf(const std::string& json) { return json.substr(0, json.size() - 5) + ".atlas"; }

// Wraps a move or scale so that it swings past its end value and settles there; a caller may pass
// its own period, as the fire does.
ActionPtr elastic(ActionPtr inner, float period = kElasticPeriod) { return EaseElasticOut::create(std::move(inner), period); }

}  // namespace

WeddingRasam::WeddingRasam() : LevelScene(kFit), rub_(kSindoorRub), items_(kItems, Item::OnPanel) {}

// The casts are unchecked: the party's rows at kBride and kGroom must be skeleton rows, and
// buildParty must have filled party_ before either accessor is called.
Skeleton* WeddingRasam::bride() const { return static_cast<Skeleton*>(party_[kBride]); }
Skeleton* WeddingRasam::groom() const { return static_cast<Skeleton*>(party_[kGroom]); }

// ---- creation

bool WeddingRasam::buildLevel() {
    // What waits below the screen waits as far below it on the tall frame as on the others.
    deeper_ = kDesignCentre.y / fit().layerScaleY - kDesignCentre.y / screenFit().usual.layerScaleY;
    // The Next button is put at its waiting place here, and complete() moves it to its final one.
    overlay()->menuButton()->setPosition(kMenuAt);
    overlay()->nextButton()->setPosition(kNextWaits);

    // The order matters for the last line of this group: the party exists only after buildScene,
    // which calls buildParty.
    buildScene();
    buildPanel();
    buildRitualNodes();
    buildPopups();
    for (Node* n : party_) n->setOpacity(0);  // the party is not there during the preparation

    // The sky's stretch; the floor's is the kit's screen fit.
    sky_->setScaleY(kSkyStretch);
    // tapShare restores the sky to kSkyAt plus kSkyRise by itself, so a change to the stretch or
    // the rise here must be made there too.
    sky_->setPositionY(sky_->position().y + kSkyRise);

    runAction(Sequence::create(DelayTime::create(kFirstHintDelay), CallFunc::create([this] {
                                   overlay()->OneWayHint(kItemHint.from, kItemHint.to, kItemHint.rotation, kHintTime, 0);
                               })));
    return true;
}

void WeddingRasam::buildScene() {
    addBackground(kFloor, kFloorAt);
    sky_ = named(createSprite(this, kSky, kSkyAt), "sky");
    share_ = named(createSprite(this, "Btnshare.png", kShareAt, kShareZ), "share");
    share_->setScale(0);
    named(createSprite(this, "M_Mandap_11.png", kMandapAt), "mandapBack");
    named(createSprite(this, "M_5_Curtains_1.png", kMandapAt), "curtains");
    tiedKnot_ = named(createSprite(this, "CC9.png", kKnotAt, kKnotScale), "tiedKnot");
    tiedKnot_->setOpacity(0);
    buildParty();
}

// Adds the figures in the order of kParty, so that party_[i] is the figure of row i; bride() and
// groom() depend on that. A row becomes either an animated skeleton or a plain picture, and both
// get the same placing and naming.
void WeddingRasam::buildParty() {
    auto addFigure = [this](const FigureRow& row) {
        Node* n = nullptr;
        if (row.skeleton) {
            auto s = Skeleton::create(row.picture, atlasOf(row.picture), 1);
            // Played once, not looped: startIdleLoop queues the following idles one by one, which
            // lets it mix in blinks.
            s->setAnimation(kTrack, kIdle, false);
            Skeleton* raw = addChild(std::move(s));
            startIdleLoop(raw);
            n = raw;
        } else {
            n = createSprite(this, row.picture, row.at);
        }
        n->setPosition(row.at);
        n->setScale(row.scaleX, row.scaleY);
        party_.push_back(named(n, row.name));
    };
    for (int f = 0; f < kFigures; ++f) {
        // The front of the mandap and the flowers are added in the middle of the party, after
        // exactly kFiguresBehindFront figures, so the order of kParty's rows decides who comes
        // before them and who after.
        if (f == kFiguresBehindFront) {
            named(createSprite(this, "M_Mandap_1.png", kMandapAt), "mandapFront");
            named(createSprite(this, "M_4_Flowar_1.png", kMandapAt), "flowers");
        }
        addFigure(kParty[f]);
    }
    // What the couple will wear is already part of their skeletons. It is hidden here, and
    // showSlot reveals one slot when its ritual is done.
    for (const char* slot : {kMangalsutraSlot, kBrideGarlandSlot, kSindoorSlot}) bride()->setSlotAlpha(slot, 0);
    groom()->setSlotAlpha(kGroomGarlandSlot, 0);
}

// Queues one more idle at a fixed interval, a blinking one about once in kBlinkOneIn times.
// addAnimation appends to the track instead of replacing what plays, so a happy animation started
// by setAnimation is not cut short by the timer.
void WeddingRasam::startIdleLoop(Skeleton* figure) {
    figure->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kIdleEvery), CallFunc::create([figure] {
        const bool blink = Engine::get().random().next() % kBlinkOneIn == 0;
        figure->addAnimation(kTrack, blink ? kIdleBlink : kIdle, false);
    }))));
}

void WeddingRasam::buildPanel() {
    panel_ = named(createSprite(this, "wex_panel.png", kPanelAt, 1.0f, kPanelScaleY), "panel");
    // Items are numbered from 1 and the tables from 0: item 1 shows PutItem1.png and takes its
    // places from kItemIcon[0] and kItemTarget[0].
    for (int n = 1; n <= kItems; ++n) {
        itemIcons_.push_back(named(createSprite(this, itemPicture(n), kItemIcon[n - 1], kIconScale), "itemIcon" + std::to_string(n)));
        itemTargets_.push_back(named(createSprite(this, itemPicture(n), kItemTarget[n - 1]), "itemTarget" + std::to_string(n)));
        // Must follow both push_back calls, because setItem changes the icon and the target of
        // item n.
        setItem(n, Item::OnPanel);
    }
    knotIconNode_ = named(createSprite(this, "Chhedachedi_2.png", below(kPanelIconWaits), kIconScale), "knotIcon");
    sindoorIcon_ = named(createSprite(this, "Sindoor.png", below(kPanelIconWaits), kIconScale), "sindoorIcon");
    setKnotIcon(Icon::Usable);
    setSindoor(Sindoor::Closed);
}

void WeddingRasam::buildRitualNodes() {
    // The fire starts at scale zero with its frames already cycling; carryToFire only has to grow
    // it to scale 1.
    fire_ = named(createSprite(this, kFireFrames[0], kFireAt, 0.0f), "fire");
    fire_->runAction(RepeatForever::create(FrameAnimation::create({std::begin(kFireFrames), std::end(kFireFrames)}, kFireFrameTime)));
    matchbox_ = named(createSprite(this, "WV_Machise.png", below(kMatchboxAt)), "matchbox");
    matchstick_ = named(createSprite(this, "WV_matches_tool_0.png", kMatchRest, 0.0f), "matchstick");
    // With the anchor at its lower left corner, the stick is held by that corner: dragMatch puts
    // this point on the finger.
    matchstick_->setAnchorPoint({0, 0});
    setMatch(Match::Waiting);

    // The flame loops from the start but is transparent. It follows the finger together with the
    // unlit stick, so it is already in place when strike() swaps the two.
    auto flame = Skeleton::create("1.json", "1.atlas", 1);
    flame->setAnimation(kTrack, "animation", true);
    flame_ = named(addChild(std::move(flame)), "flame");
    flame_->setPosition(kFlameAt);
    flame_->setOpacity(0);

    garlandNode_ = named(createSprite(this, "WV_Garland.png", kGarlandAt, 0.0f), "garland");
    mangalsutraNode_ = named(createSprite(this, "WV_Mangalsutra.png", kGarlandAt, 0.0f), "mangalsutra");
    setProp(garlandNode_, garland_, Prop::Unavailable);
    setProp(mangalsutraNode_, mangalsutra_, Prop::Unavailable);

    iris_ = named(createSprite(this, "BlackRound2.png", kIrisAt, kIrisZ), "iris");
    iris_->setScale(kIrisOpen);
}

void WeddingRasam::buildPopups() {
    // The holders are invisible pictures (their opacity is their own) that open and close their
    // popups by their scale.
    knotPopup_ = named(createSprite(this, "Black.png", kPopupAt, kPopupZ), "knotPopup");
    // Scale zero means closed and exactly 1 means open, which is what popupOpen tests. The
    // holder's own opacity of zero hides its picture and leaves the children visible.
    knotPopup_->setScale(0);
    knotPopup_->setOpacity(0);
    popupChild(knotPopup_, "Black3.png", kPopupAt, "knotDimmer");
    popupChild(knotPopup_, "CC_PopupBack.png", kPopupAt, "knotBoard");
    knotPicture_ = popupChild(knotPopup_, "CC1.png", kPopupAt, "knotPicture");
    knotPicture_->setScale(kKnotPictureScale);
    popupChild(knotPopup_, "CC_PopupFront.png", kPopupAt, "knotFrame");

    // A child of the level and not of the popup, so stroke() can place it directly in the
    // coordinates of the touch and the stamp marker.
    applicator_ = named(createSprite(this, "AV_Use21.png", kParked, kApplicatorZ), "applicator");
    applicator_->setScale(kApplicatorScale);

    sindoorPopup_ = named(createSprite(this, "Black.png", kPopupAt, kPopupZ), "sindoorPopup");
    sindoorPopup_->setScale(0);
    sindoorPopup_->setOpacity(0);
    popupChild(sindoorPopup_, "Black3.png", kPopupAt, "sindoorDimmer");
    closeUp_ = popupChild(sindoorPopup_, "SindoorPopup.png", kCloseUpAt, "closeUp");
    sindoorLine_ = popupChild(sindoorPopup_, "SindoorChar.png", kSindoorLineAt, "sindoorLine");
    // Hidden until snapshot() has covered it with a copy of the close-up; shown earlier, the
    // finished line would be visible before any painting.
    sindoorLine_->setVisible(false);

    // The sindoor's marker (under everything) and its canvas over the popups.
    rub_.attach(*this);
    rub_.onStrike = [this](Vec2) { overlay()->HideHint(); };
}

Sprite* WeddingRasam::popupChild(Sprite* holder, const char* picture, Vec2 windowPoint, const char* name) {
    // A holder's children are placed by window points: the holder's own picture is smaller than the
    // window, so the point is taken from the holder's centre, which lies at the window's.
    const Size size = holder->contentSize();
    // With a holder at (384, 512) whose picture is 200 x 100, the window point (400, 500) becomes
    // (16 + 100, -12 + 50) = (116, 38) in the holder.
    const Vec2 local = windowPoint - holder->position() + Vec2{size.width / 2, size.height / 2};
    return named(createSprite(holder, picture, local), name);
}

// A popup child's bounding box is in its holder's coordinates while touches are in the level's, so
// two opposite corners are taken through the holder's transform. This suits a holder that is moved
// or scaled, not one that is rotated. While the popup is closed, its zero scale shrinks the box to
// a point.
Rect WeddingRasam::boxInLayer(const Node* popupChild) const {
    Rect box = popupChild->boundingBox();
    const Node* holder = popupChild->parent();
    const Vec2 origin = holder->nodeToParentTransform().apply(box.origin);
    const Vec2 corner = holder->nodeToParentTransform().apply(box.origin + Vec2{box.size.width, box.size.height});
    return {origin, {corner.x - origin.x, corner.y - origin.y}};
}

// Lists the nodes that would answer a touch at this moment, so its conditions have to follow those
// of onTouchBegan. It is stricter in places: a node that is still moving, or has scale zero, is
// left out.
std::vector<const Node*> WeddingRasam::touchables() const {
    std::vector<const Node*> out;
    auto settled = [](const Node* n) { return n->numberOfRunningActions() == 0 && n->scaleX() != 0; };
    for (int n = 1; n <= kItems; ++n)
        if (itemState(n) == Item::OnPanel && settled(itemIcon(n)) && settled(panel_)) out.push_back(itemIcon(n));
    if (match_ == Match::Waiting && settled(matchstick_) && settled(matchbox_)) out.push_back(matchstick_);
    // The height test leaves out an icon that still waits below the screen: it is Usable from the
    // start but cannot be reached before the panel brings it up.
    if (knotIcon_ == Icon::Usable && settled(knotIconNode_) && knotIconNode_->position().y > 0) out.push_back(knotIconNode_);
    if (popupOpen(knotPopup_) && knotCounter_ != kKnotIdle) out.push_back(knotPicture_);
    if ((sindoor_ == Sindoor::Closed || sindoor_ == Sindoor::Down) && settled(sindoorIcon_) && sindoorIcon_->position().y > 0)
        out.push_back(sindoorIcon_);
    // The props are not tested with settled(): they pulse for ever while they wait, so their count
    // of running actions would keep them out of the list.
    if (garland_ == Prop::Waiting) out.push_back(garlandNode_);
    if (mangalsutra_ == Prop::Waiting) out.push_back(mangalsutraNode_);
    if (share_->scaleX() > 0) out.push_back(share_);
    return out;
}

// ---- state, and what it shows

void WeddingRasam::setItem(int n, Item state) {
    // The item's number starts at 1, so zero, which heldItem_ uses for an empty hand, must not be
    // passed in.
    items_[size_t(n - 1)] = state;
    Sprite* icon = itemIcon(n);
    Sprite* target = itemTarget(n);
    switch (state) {
    case Item::OnPanel:
        icon->setOpacity(255);
        target->setOpacity(kTargetHidden);
        break;
    case Item::Held:
        icon->setOpacity(254);
        target->setOpacity(kTargetPreview);
        break;
    case Item::Placed:
        icon->setOpacity(0);
        // A placed item's icon is moved away as well as made transparent; the target at its full
        // opacity stands for the item from here on.
        icon->setPosition(kParked);
        target->setOpacity(kTargetPlaced);
        break;
    }
}

void WeddingRasam::setMatch(Match state) {
    match_ = state;
    matchstick_->setTag(kMatchTags[int(state)]);
}

void WeddingRasam::setProp(Sprite* node, Prop& field, Prop state) {
    field = state;
    node->setTag(kPropTags[int(state)]);
}

void WeddingRasam::setKnotIcon(Icon state) {
    knotIcon_ = state;
    // One step below full opacity looks the same but marks the icon as used.
    knotIconNode_->setOpacity(state == Icon::Usable ? 255 : 254);
}

void WeddingRasam::setSindoor(Sindoor state) {
    sindoor_ = state;
    sindoorIcon_->setOpacity(kSindoorOpacity[int(state)]);
}

// The exact comparison works because popups are set straight to 0 or 1 and are not scaled by an
// action.
bool WeddingRasam::popupOpen(const Sprite* holder) const { return holder->scaleX() == 1; }

// Takes the node's current scale as the upper end of the pulse, so the scale must be set before
// the call: a node still at zero would swing between zero and a negative scale. It never ends by
// itself; pickProp stops it.
void WeddingRasam::pulse(Sprite* node) {
    const float sx = node->scaleX(), sy = node->scaleY();
    node->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kPulseTime, sx - kPulseDown, sy - kPulseDown),
                                                           ScaleTo::create(kPulseTime, sx, sy))));
}

void WeddingRasam::rest(float seconds) { TouchMethod(seconds); }

void WeddingRasam::bothHappy() {
    bride()->setAnimation(kTrack, kHappy, false);
    groom()->setAnimation(kTrack, kHappy, false);
}

void WeddingRasam::showSlot(Skeleton* figure, const char* slot) { figure->setSlotAlpha(slot, 1); }

// ---- touches

bool WeddingRasam::onTouchBegan() {
    const Vec2 touch = touchPoint();
    // Comes before the choice below, so the rub mechanic hears of a touch whatever else that touch
    // does.
    rub_.touchBegan(touch);
    // The first matching branch wins. The sindoor icon has two meanings by state: a tap while
    // Closed opens the popup, and a later tap while Down takes the sindoor in hand.
    if (hit(share_) && share_->numberOfRunningActions() == 0)
        tapShare();
    else if (popupOpen(knotPopup_) && knotCounter_ != kKnotIdle && boxInLayer(knotPicture_).contains(touch))
        tapKnot();
    else if (hit(knotIconNode_) && knotIcon_ == Icon::Usable)
        openKnot();
    else if (hit(sindoorIcon_) && sindoor_ == Sindoor::Down)
        takeSindoor();
    else if (hit(sindoorIcon_) && sindoor_ == Sindoor::Closed)
        openSindoor();
    else if (hit(matchstick_) && match_ == Match::Waiting)
        pickMatch();
    else if (hit(garlandNode_) && garland_ == Prop::Waiting)
        pickProp(garlandNode_, garland_);
    else if (hit(mangalsutraNode_) && mangalsutra_ == Prop::Waiting)
        pickProp(mangalsutraNode_, mangalsutra_);
    // Whatever else the touch did, an item under it may be picked.
    for (int n = 1; n <= kItems; ++n)
        if (hit(itemIcon(n)) && itemState(n) == Item::OnPanel) {
            pickItem(n);
            // Stops at the first match, so that one touch holds at most one item even where icons
            // overlap.
            break;
        }
    return true;
}

void WeddingRasam::onTouchMoved() {
    if (popupOpen(sindoorPopup_) && painting())
        stroke();
    else if (heldItem_ != 0)
        dragItem();
    else if (match_ == Match::Held)
        dragMatch();
    else if (garland_ == Prop::Held)
        dragGarland();
    else if (mangalsutra_ == Prop::Held)
        dragMangalsutra();
}

// Undoes whatever is still in hand. A thing that reached its goal during the drag has already left
// its held state, so lifting the finger does not send it back.
void WeddingRasam::onTouchEnded() {
    if (painting())
        putSindoorDown();
    else if (heldItem_ != 0)
        dropItem();
    else if (match_ == Match::Held)
        releaseMatch();
    else if (garland_ == Prop::Held)
        releaseProp(garlandNode_, garland_, round_ == Round::Bride ? kGarlandAt : kGarlandSecond);
    else if (mangalsutra_ == Prop::Held)
        releaseProp(mangalsutraNode_, mangalsutra_, kGarlandAt);
}

// ---- step 1, the items

void WeddingRasam::pickItem(int n) {
    // Kept for dropItem, which puts the icon back here if it is released away from its target.
    heldSlot_ = itemIcon(n)->position();
    overlay()->HideHint();
    playEffect(kToolClick);
    setItem(n, Item::Held);
    heldItem_ = n;
}

void WeddingRasam::dragItem() {
    const int n = heldItem_;
    Sprite* icon = itemIcon(n);
    icon->setPosition(touchPoint());
    Sprite* target = itemTarget(n);
    // The icon's position is the finger's, so the item snaps in as soon as the finger enters the
    // target's box, without waiting for the release. Clearing heldItem_ then makes the rest of
    // this drag do nothing.
    if (target->boundingBox().contains(icon->position()) && itemState(n) == Item::Held) {
        setItem(n, Item::Placed);
        overlay()->Appriciations(0.3f);
        overlay()->ResetParticle(false, target->position(), 0);
        heldItem_ = 0;
    }
    // Every drag with an item in the hand pushes the test back (the same key replaces the timer).
    scheduleOnce([this] { MatchesCome(); }, kMatchesComeDelay, "MatchesCome");
}

void WeddingRasam::dropItem() {
    const int n = heldItem_;
    setItem(n, Item::OnPanel);
    itemIcon(n)->setPosition(heldSlot_);
    heldItem_ = 0;
}

// ---- step 2, the party appears

void WeddingRasam::MatchesCome() {
    // The timer also fires after a pause with items left, and then nothing happens; the next drag
    // starts it again. Once all are placed no icon can be dragged, so the rest of this method runs
    // a single time.
    for (int n = 1; n <= kItems; ++n)
        if (itemState(n) != Item::Placed) return;
    panel_->runAction(MoveBy::create(kSlideTime, away()));
    iris_->runAction(Sequence::create(
        ScaleTo::create(kIrisTime, kIrisShut), CallFunc::create([this] {
            // The party is made visible at the moment the iris is shut, so the figures do not pop
            // up in plain view.
            for (Node* n : party_) n->setOpacity(255);
        }),
        ScaleTo::create(kIrisTime, kIrisOpen), DelayTime::create(kPartyToMatchbox), CallFunc::create([this] {
            // The stick's rest is remembered before it can be touched. strike() measures from it,
            // and both a failed strike and a release return to it.
            matchRest_ = matchstick_->position();
            matchbox_->runAction(Sequence::create(
                elastic(MoveBy::create(kSlideTime, -away())), CallFunc::create([this] {
                    matchstick_->runAction(elastic(ScaleTo::create(kMatchAppear, 1)));
                }),
                DelayTime::create(kHintAfterMatchbox), CallFunc::create([this] {
                    overlay()->OneWayHint(kStrikeHint.from, kStrikeHint.to, kStrikeHint.rotation, kHintTime, 0);
                })));
        })));
}

// ---- step 3, the match

void WeddingRasam::pickMatch() {
    playEffect(kToolClick);
    setMatch(Match::Held);
    // The stroke is measured from the stick's rest, not from where the finger landed on it.
    strikeOrigin_ = matchRest_;
}

void WeddingRasam::dragMatch() {
    const Vec2 finger = touchPoint();
    matchstick_->setPosition(finger);
    flame_->setPosition(finger);
    if (lit_)
        carryToFire(finger);
    else
        strike(finger);
}

// Lights the match once the finger is more than kStrikeLength to the right of the rest and less
// than kStrikeBand above it. Until then, going left of the rest, below it or above the band ends
// the attempt: with dx = 10 and dy = -1, short of the length, the stick goes back. The length is
// tested first, so a fast stroke that arrives far enough to the right counts even slightly below
// the rest.
void WeddingRasam::strike(Vec2 finger) {
    const float dx = finger.x - strikeOrigin_.x, dy = finger.y - strikeOrigin_.y;
    if (dx > kStrikeLength && dy < kStrikeBand) {
        overlay()->Appriciations(0);
        lit_ = true;
        matchstick_->setOpacity(0);
        flame_->setOpacity(255);
        overlay()->HideHint();
        matchbox_->runAction(elastic(MoveBy::create(kSlideTime, away())));
        overlay()->BlinkHint(kFireMark);
    } else if (dx < 0 || dy > kStrikeBand || dy < 0) {
        rest(kTouchRest);
        // Leaving Held makes the remaining moves of this touch do nothing, so they cannot pull the
        // stick away from its return.
        setMatch(Match::Waiting);
        matchstick_->runAction(MoveTo::create(kReturnTime, matchRest_));
    }
}

void WeddingRasam::carryToFire(Vec2 finger) {
    if (!kFireSpot.contains(finger) || match_ == Match::Delivered) return;
    setMatch(Match::Delivered);
    overlay()->HideHint();
    // The stick is transparent by now, and its sequence serves as the clock of the step: the panel
    // and the knot icon rise after kDeliverWait plus one slide. The visible flame leaves by its
    // own action.
    matchstick_->runAction(Sequence::create(
        DelayTime::create(kDeliverWait), CallFunc::create([this] {
            overlay()->Appriciations(kDeliverPraise);
            fire_->runAction(elastic(ScaleTo::create(kFireGrow, 1), kFireElasticPeriod));
            flame_->runAction(Sequence::create(DelayTime::create(kFlameWait), elastic(MoveBy::create(kSlideTime, kMatchAway))));
        }),
        elastic(MoveBy::create(kSlideTime, kMatchAway)), CallFunc::create([this] {
            panel_->runAction(MoveBy::create(kSlideTime, -away()));
            knotIconNode_->runAction(MoveBy::create(kSlideTime, -away()));
        })));
}

void WeddingRasam::releaseMatch() {
    // A burning match stays lit; either way it can be picked again from its rest.
    rest(kTouchRest);
    // lit_ is left as it is, so a burning match picked up again goes straight to carryToFire. The
    // stick returns along with the flame because onTouchBegan tests the stick, even when it is
    // transparent.
    setMatch(Match::Waiting);
    matchstick_->runAction(MoveTo::create(kReturnTime, matchRest_));
    flame_->runAction(MoveTo::create(kReturnTime, matchRest_));
}

// ---- step 4, chhedachedi

void WeddingRasam::openKnot() {
    setKnotIcon(Icon::Used);
    playEffect(kToolClick);
    knotPopup_->setScale(1);
    overlay()->BlinkHint(kKnotMark);
    // The counter is the number of the picture on show, and CC1.png is already there. Reaching
    // picture kKnotFrames therefore takes kKnotFrames - 1 taps.
    knotCounter_ = 1;
}

void WeddingRasam::tapKnot() {
    playEffect(kToolClick);
    if (knotCounter_ > kKnotFrames - 1) return;
    ++knotCounter_;
    knotPicture_->setPicture("CC" + std::to_string(knotCounter_) + ".png");
    if (knotCounter_ != kKnotFrames) return;
    // The knot is tied: it stays between the couple, the popup closes, the garland comes.
    tiedKnot_->setOpacity(255);
    overlay()->HideHint();
    // Back to idle at once, so further taps on the knot do nothing during the delay before the
    // popup closes.
    knotCounter_ = kKnotIdle;
    overlay()->Appriciations(kKnotPraise);
    overlay()->ResetParticle(false, kPopupAt, 0);
    runAction(Sequence::create(DelayTime::create(kKnotClose), CallFunc::create([this] {
                                   knotPopup_->setScale(0);
                                   panel_->runAction(MoveBy::create(kSlideTime, away()));
                                   knotIconNode_->runAction(MoveBy::create(kSlideTime, away()));
                               }),
                               DelayTime::create(kGarlandAfterKnot), CallFunc::create([this] {
                                   // The scale has to be set before pulse(), which takes it as its
                                   // base.
                                   garlandNode_->setScale(1);
                                   pulse(garlandNode_);
                                   overlay()->OneWayHint(kToBrideHint.from, kToBrideHint.to, kToBrideHint.rotation, kHintTime, 0);
                                   setProp(garlandNode_, garland_, Prop::Waiting);
                               })));
}

// ---- steps 5 and 6, the garland and the mangalsutra

void WeddingRasam::pickProp(Sprite* node, Prop& field) {
    // Ends the endless pulse, or the move home after a release, which would otherwise work against
    // the drag. The pulse may stop between its two sizes, hence the scale is set again.
    node->stopAllActions();
    node->setScale(1);
    playEffect(kToolClick);
    setProp(node, field, Prop::Held);
}

void WeddingRasam::releaseProp(Sprite* node, Prop& field, Vec2 home) {
    rest(kTouchRest);
    setProp(node, field, Prop::Waiting);
    node->runAction(MoveTo::create(kReturnTime, home));
}

void WeddingRasam::dragGarland() {
    garlandNode_->setPosition(touchPoint());
    // The test is whether the garland's box covers the neck point, so the finger itself need not
    // reach it.
    const Rect box = garlandNode_->boundingBox();
    if (round_ == Round::Bride && box.contains(kBrideNeck)) {
        // Switched before the garland is put on, so that when it comes back the same drag code
        // looks for the groom's neck.
        round_ = Round::Groom;
        putOn(garlandNode_, garland_, bride(), kBrideGarlandSlot, kBrideNeck, [this] {
            garlandNode_->setPosition(kGarlandSecond);
            setProp(garlandNode_, garland_, Prop::Waiting);
            pulse(garlandNode_);
            overlay()->OneWayHint(kToGroomHint.from, kToGroomHint.to, kToGroomHint.rotation, kHintTime, 0);
        });
    } else if (round_ == Round::Groom && box.contains(kGroomNeck)) {
        putOn(garlandNode_, garland_, groom(), kGroomGarlandSlot, kGroomNeck, [this] {
            mangalsutraNode_->setScale(1);
            pulse(mangalsutraNode_);
            overlay()->OneWayHint(kToBrideHint.from, kToBrideHint.to, kToBrideHint.rotation, kHintTime, 0);
            setProp(mangalsutraNode_, mangalsutra_, Prop::Waiting);
        });
    }
}

void WeddingRasam::dragMangalsutra() {
    mangalsutraNode_->setPosition(touchPoint());
    if (!mangalsutraNode_->boundingBox().contains(kBrideNeck)) return;
    // Once she wears it, the callback brings up the panel with the sindoor icon for the last
    // ritual.
    putOn(mangalsutraNode_, mangalsutra_, bride(), kMangalsutraSlot, kBrideNeck, [this] {
        panel_->runAction(MoveBy::create(kSlideTime, -away()));
        sindoorIcon_->runAction(MoveBy::create(kSlideTime, -away()));
    });
}

void WeddingRasam::putOn(Sprite* node, Prop& field, Skeleton* figure, const char* slot, Vec2 spot,
                         std::function<void()> next) {
    // Praise, both of them happy, and the one who got it wears it now.
    overlay()->Appriciations(kPlacePraise);
    bothHappy();
    overlay()->ResetParticle(false, spot, 0);
    rest(kTouchRest);
    overlay()->HideHint();
    showSlot(figure, slot);
    // Unavailable keeps the moves and the release of the current touch from acting on the prop;
    // otherwise lifting the finger would carry it home from its parking place. The next step's
    // callback runs as the node's own action after kNextRound.
    setProp(node, field, Prop::Unavailable);
    node->setPosition(kParked);
    node->runAction(Sequence::create(DelayTime::create(kNextRound), CallFunc::create(std::move(next))));
}

// ---- step 7, sindoor

void WeddingRasam::openSindoor() {
    setSindoor(Sindoor::Down);
    playEffect(kToolClick);
    sindoorPopup_->setScale(1);
    // The panel and the icon are lifted in the drawing order because the sindoor is taken from the
    // icon while the popup is open.
    panel_->setLocalZOrder(kRaisedZ);
    sindoorIcon_->setLocalZOrder(kRaisedZ);
    runAction(Sequence::create(DelayTime::create(kSnapshotDelay), CallFunc::create([this] { snapshot(); })));
    overlay()->OneWayHint(sindoorIcon_->position(), kSindoorHintTo, 0, kHintTime, 0);
    rub_.addDummyPoint(kSindoorPoints);
}

void WeddingRasam::snapshot() {
    // Finished before the snapshot was due (four quick strokes): the line is already shown in full,
    // and a close-up drawn now would stay on the canvas after the popup has closed.
    if (sindoor_ == Sindoor::Done) return;
    // The canvas gets a copy of the close-up without the line, and the line is shown beneath it
    // only afterwards. Strokes then wipe the copy away and uncover the line.
    atLayerScale([this] {
        rub_.rubCanvas->begin();
        rub_.rubCanvas->drawNode(*closeUp_);
        rub_.rubCanvas->end();
        RenderTexture::flushRenderer();
    });
    sindoorLine_->setVisible(true);
    snapshotTaken_ = true;
}

void WeddingRasam::takeSindoor() {
    setSindoor(Sindoor::InHand);
    playEffect(kToolClick);
    overlay()->HideHint();
    overlay()->OneWayHint(kStrokeHint.from, kStrokeHint.to, kStrokeHint.rotation, kHintTime, 0);
}

void WeddingRasam::stroke() {
    // Read before MaskAction, so the test below compares this event with the point the drag came
    // from.
    const Vec2 from = rub_.previousPoint;
    rub_.currentPoint = touchPoint();
    const bool done = rub_.MaskAction(kStampOffset);
    // The applicator shows where the last stamp went (a drag without travel stamps nothing).
    if (from != rub_.currentPoint) applicator_->setPosition(rub_.brushMarker->position() + kApplicatorOverStamp);
    // Comes last because sindoorDone parks the applicator; placing it afterwards would bring it
    // back into view.
    if (done) sindoorDone();
}

void WeddingRasam::sindoorDone() {
    rub_.complete();  // the canvas clear: the whole line shows
    // Needed when the painting ends before the snapshot, which would otherwise have shown the
    // line.
    sindoorLine_->setVisible(true);
    applicator_->setPosition(kParked);
    setSindoor(Sindoor::Done);
    overlay()->Appriciations(kPlacePraise);
    overlay()->ResetParticle(false, kSindoorLineAt, 0);
    showSlot(bride(), kSindoorSlot);
    // The first animation replaces the idle on the track and the second is queued behind it, while
    // the groom is happy straight away.
    bride()->setAnimation(kTrack, kShindur, false);
    bride()->addAnimation(kTrack, kHappy, false);
    groom()->setAnimation(kTrack, kHappy, false);
    // The popup stays open for kSindoorClose so the finished line can be seen. It then closes as
    // the panel and the icon slide out, and the level ends kDoneAfterClose later.
    runAction(Sequence::create(DelayTime::create(kSindoorClose), CallFunc::create([this] {
                                   panel_->runAction(MoveBy::create(kSlideTime, away()));
                                   sindoorIcon_->runAction(MoveBy::create(kSlideTime, away()));
                                   sindoorPopup_->setScale(0);
                               }),
                               DelayTime::create(kDoneAfterClose), CallFunc::create([this] { complete(); })));
}

void WeddingRasam::putSindoorDown() {
    // What the strokes did stays; the sindoor is taken again from the icon.
    setSindoor(Sindoor::Down);
    overlay()->HideHint();
    applicator_->setPosition(kParked);
}

// ---- step 8, the end

void WeddingRasam::complete() {
    // The share button has been at scale zero since buildScene; touchables() takes a scale above
    // zero as the sign that it can be used.
    share_->setScale(1);
    overlay()->nextButton()->setPosition(kNextAt);
    levelDone();
}

void WeddingRasam::tapShare() {
    // The picture shows the whole level at design size, the sky unstretched like the floor.
    shareFromButton(
        share_,
        [this] {
            sky_->setScaleY(1);
            sky_->setPosition(kSkyAt);
        },
        [this] {
            // Must undo the first callback exactly and match what buildLevel set, or the sky would
            // stay shifted after a picture is shared.
            sky_->setScaleY(kSkyStretch);
            sky_->setPosition(kSkyAt + Vec2{0, kSkyRise});
        });
}
