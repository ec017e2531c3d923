/*
 * Plays the waxing level as a chain of tool steps. A touch-down picks a tool from the panel, each
 * drag moves it and runs its row of kSteps, and a finished step sends the tool home and unlocks or
 * slides in the next. rub_.activeTool is the tool in hand; placed strips and the tapped jar work
 * with an empty hand, through their own flags. Foam, shower and wax are rub steps: render takes a
 * snapshot of the current look and then switches the sprites beneath, so each of these steps needs
 * its render call first.
 */
#include "levels/spa/LegWexing.h"

#include <cmath>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/fx/FrameAnimation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace wexing;

namespace {

constexpr float kWindowWidth = 768;
// Where the strip in hand waits, out of sight, while a placed strip is still to be pulled.
constexpr Vec2 kParked{10000, 10000};
constexpr int kHopTag = 30;
constexpr int kSparkleZ = 100000;
constexpr int kRingZ = 100;

float between(float low, float high) { return low + (high - low) * Engine::get().random().uniform(); }

// Both limbs share four pictures: area 5 with the stem "WaxHair" gives "WaxHair2.png", the same
// file as area 1.
std::string areaName(const char* stem, int i) { return stem + std::to_string(areaPicture(i)) + ".png"; }

}  // namespace

// clang-format off
const ToolSteps<LegWexing> LegWexing::kSteps[kPanelSize] = {
    /* cream pot */ {},
    /* foam      */ {&LegWexing::ShowHint,   &LegWexing::rubFoam},
    /* shower    */ {nullptr,                &LegWexing::rubShower},
    /* towel     */ {nullptr,                &LegWexing::wipe},
    /* tweezer   */ {&LegWexing::ringHairs,  &LegWexing::pluck},
    /* wax       */ {&LegWexing::ShowHint,   &LegWexing::rubWax},
    /* strip     */ {&LegWexing::ringStrips, &LegWexing::placeStrip},
    /* cream jar */ {&LegWexing::ringSides,  &LegWexing::carryJar},
};
// clang-format on

LegWexing::LegWexing() : LevelScene(kFit), variant_(isHandView ? kHands : kLegs), rub_(kWaxRub), panel_(kPanel) {}

// ---- creation

bool LegWexing::buildLevel() {
    addBackground("VexBg.jpg");
    buildLimb();
    buildPanel();
    rub_.attach(*this);
    parkMarker();
    // Every point struck off hides the pointing hand.
    rub_.onStrike = [this](Vec2) { HideHint(); };
    return true;
}

void LegWexing::buildFitted() {
    // The hairy limb is captured once all its sprites exist, and the real foam is shown beneath.
    // The sponge starts to hop from the page turn's callback, after the slide.
    render(1);
    panel_.turnPage(kFirstGroup, [this] { startHop(kFoam); });
}

Sprite* LegWexing::areaSprite(const std::string& picture, Vec2 at, int z, const std::string& name, bool right) {
    Sprite* s = named(createSprite(this, picture, at, z), name);
    // The right limb's pictures are the left ones mirrored.
    s->setFlippedX(right);
    return s;
}

// Depths matter here: hair and pain lie at 0, foam, cream and strips at 5, all under the rub
// canvas at 10, while the rings at 100 stay above it.
void LegWexing::buildLimb() {
    const Variant& v = variant_;
    limb_ = named(createSprite(this, v.limb, v.limbAt), "limb");
    auto n = [](const char* stem, int i) { return stem + std::to_string(i); };
    // i / 4 picks the limb: areas 0 to 3 use hairAt[0], areas 4 to 7 use hairAt[1] and are
    // mirrored.
    for (int i = 0; i < kAreas; ++i)
        hair_[i] = areaSprite(areaName(v.hairPicture, i), v.hairAt[i / 4], 0, n("hair", i), i >= 4);
    for (int i = 0; i < kAreas; ++i) {
        pain_[i] = areaSprite(areaName(v.painPicture, i), v.painAt[i / 4], 0, n("pain", i), i >= 4);
        pain_[i]->setVisible(false);
    }
    for (int i = 0; i < kAreas; ++i) {
        strips_[i] = areaSprite("WhiteStrip.png", v.strips[i].at, 5, n("strip", i), i >= 4);
        strips_[i]->setScale(v.stripScale.x, v.stripScale.y);
        strips_[i]->setRotation(v.strips[i].rotation);
        strips_[i]->setVisible(false);
    }
    for (int j = 0; j < 2; ++j) {
        foam_[j] = areaSprite(v.foamPicture, v.foamAt[j], 5, n("foam", j), j == 1);
        foam_[j]->setVisible(false);
        cream_[j] = areaSprite(v.creamPicture, v.creamAt[j], 5, n("cream", j), j == 1);
        // The cream is hidden by opacity, not by visibility, because rubCream raises the opacity
        // step by step from 0.
        cream_[j]->setOpacity(0);
    }
    finger_ = named(createSprite(this, "apply cream.png", {0, 0}, 2), "finger");
    finger_->setScale(kFingerScale);
    finger_->setVisible(false);

    Random& random = Engine::get().random();
    for (int k = 0; k < kStubbleHairs; ++k) {
        std::string picture = "WaxLegHair" + std::to_string(1 + random.next() % 2) + ".png";
        stubble_[k] = named(createSprite(this, picture, v.stubble[k]), "stubble" + std::to_string(k));
        stubble_[k]->setScale(between(0.8f, 1.0f));
    }
    // One ring a hair, placed on it at first. The strip and jar steps reuse the low-numbered rings
    // through ringOn, so there must be at least kAreas of them.
    for (int k = 0; k < kStubbleHairs; ++k) {
        rings_[k] = named(createSprite(this, "RoungHint.png", v.stubble[k], kRingZ), "ring" + std::to_string(k));
        rings_[k]->setVisible(false);
        rings_[k]->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 1.1f), ScaleTo::create(1.0f, 0.9f))));
    }
    for (Vec2 at : v.drops) addDrop(at);
}

void LegWexing::addDrop(Vec2 at) {
    Sprite* drop = drops_.add(*this, "spa_waterdrops.png", at);
    // With size 0.7, run 2, fall 30 and rest 1, the drop slides 30 down in 2 s while shrinking to
    // 0.5, then spends 1 s at scale 0, already back at its start. The two moves cancel out, so the
    // loop does not drift.
    const float size = between(0.65f, 0.8f), run = between(1, 3), fall = between(20, 40), rest = between(1, 2);
    drop->setScale(size);
    // A drop runs down and shrinks, vanishes, comes back to its place and waits.
    drop->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0, size), Spawn::create(MoveBy::create(run, {0, -fall}), ScaleTo::create(run, size - 0.2f)),
        ScaleTo::create(0, 0), MoveBy::create(0, {0, fall}), DelayTime::create(rest))));
}

void LegWexing::buildPanel() {
    // The product is cut to a whole number: an iWidth of 768 gives 652, not 652.8. The same drop
    // goes to the panel picture and to panel_.build, which keeps the tools lined up with the
    // picture.
    const float drop = PanelDrop(std::trunc(float(iWidth) * kPanelDropFactor), kPanelAt.y, screenFit());
    panelBack_ = named(createSprite(this, "wex_panel.png", kPanelAt - Vec2{0, drop}, kPanelZ), "panel");
    // Every thumbnail starts one window width to the right; the groups bring them in.
    panel_.build(*this, drop, 0, kPanelZ);
    panel_.thumbnail(kWax)->setRotation(kWaxThumbnailRotation);
    // One scale serves both variants: it equals the placed strips' scale on the legs, while those
    // on the arms are 0.91 by 0.75.
    panel_.tool(kStrip)->setScale(kStripInHandScale.x, kStripInHandScale.y);

    Sprite* sponge = panel_.tool(kFoam);
    Size s = sponge->contentSize();
    // The particles hang on the tool's own sprite, at a point in its picture, so they travel with
    // it when it is dragged.
    named(addParticle(sponge, "soapBubbles.plist", {s.width / 2, s.height / 2}), "bubbles");
    Sprite* shower = panel_.tool(kShower);
    shower->setAnchorPoint(kShowerAnchor);
    s = shower->contentSize();
    named(addParticle(shower, "showerParticle.plist", {kShowerSprayAt.x * s.width, kShowerSprayAt.y * s.height}, 1),
          "spray");
}

void LegWexing::makeWaxLayers() {
    // Old layers go first, so a second render(3) does not stack wax on wax. The loop takes
    // references, so the nulls land in wax_ itself.
    for (Sprite*& layer : wax_) {
        if (layer) layer->removeFromParent();
        layer = nullptr;
    }
    for (int i = 0; i < kAreas; ++i)
        wax_[i] = areaSprite(areaName(variant_.waxPicture, i), variant_.waxAt[i / 4], 6, "wax" + std::to_string(i), i >= 4);
}

// ---- the snapshot

void LegWexing::render(int kind) {
    // Kind 1 draws hair and stubble, 2 the foam, 3 the hair without stubble. Any other number
    // captures just the background and the limb and switches nothing beneath.
    std::vector<Node*> look{background(), limb_};
    if (kind == 1 || kind == 3) look.insert(look.end(), std::begin(hair_), std::end(hair_));
    if (kind == 1) look.insert(look.end(), std::begin(stubble_), std::end(stubble_));
    if (kind == 2) look.insert(look.end(), std::begin(foam_), std::end(foam_));
    // The capture comes before the switches below: for kind 2 the foam must still be showing when
    // it is drawn, and for kind 3 the new wax must not get into the picture.
    rub_.visitCharacter(variant_.rubPoints, look);
    // The new look waits under the canvas.
    if (kind == 1)
        for (Sprite* foam : foam_) foam->setVisible(true);
    if (kind == 2)
        for (Sprite* foam : foam_) foam->setVisible(false);
    if (kind == 3) makeWaxLayers();
}

// ---- the panel

void LegWexing::startHop(int tool) {
    auto hop = RepeatForever::create(JumpBy::create(kHopTime, {0, 0}, kHopHeight, 1));
    // The tag lets stopHop end the hop alone and leave the thumbnail's other actions running.
    hop->setTag(kHopTag);
    panel_.thumbnail(tool)->runAction(std::move(hop));
}

void LegWexing::stopHop(int tool) {
    Sprite* t = panel_.thumbnail(tool);
    t->stopActionByTag(kHopTag);
    t->setScale(1);
    // A hop can be cut off in mid-air, up to kHopHeight above the panel, so the resting place is
    // set again.
    t->setPosition(panel_.rest(tool));
}

void LegWexing::toolchange(int group) {
    if (group < 1 || group > int(std::size(kToolChanges))) return;
    // Group 1 brings the tweezer (4) and group 4 the cream jar (7). The range check above also
    // protects the table index.
    const int arriving = kTweezer + group - 1;
    panel_.turnPage(kToolChanges[group - 1], [this, arriving] { startHop(arriving); });
}

void LegWexing::toolback(int tool, bool done) {
    TouchMethod(0.5f);
    panel_.tool(tool)->stopAllActions();
    // An unfinished tool just returns to the panel and keeps its state, so it can be picked again.
    if (done) {
        stopHop(tool);
        panel_.setState(tool, ToolState::Done);
        // The shower and the towel came in with the first group, so they need unlocking, not a
        // page turn.
        if (tool == kFoam || tool == kShower) {
            panel_.setState(tool + 1, ToolState::Usable);
            startHop(tool + 1);
        }
        // Tweezer 4 asks for group 2 and strip 6 for group 4. The jar is the last tool and asks
        // for none; the towel's change is made in towelDone.
        if (tool >= kTweezer && tool <= kStrip) toolchange(tool - 2);
    }
    panel_.putBack(tool);
}

// The park lies far above the layer, so a resting marker's box meets no drop or hair.
void LegWexing::parkMarker() { rub_.brushMarker->setPosition(kMarkerPark); }

void LegWexing::ShowHint() {
    overlay()->TwoWayHint(variant_.rubHint.from, variant_.rubHint.to, 0, 1, 0);
}

void LegWexing::HideHint() {
    overlay()->HideHint();
    for (Sprite* ring : rings_) ring->setVisible(false);
}

void LegWexing::sparkle(int side) {
    playEffect("PARTICLE2.mp3");
    // The foam sprite serves as the side's position even in the steps where it is hidden.
    ParticleSystem* burst = addParticle(this, "LevelSparcle.plist", foam_[side]->position(), kSparkleZ);
    burst->setAutoRemoveOnFinish(true);
    burst->setName("sparkle");
}

void LegWexing::sparkles() {
    sparkle(0);
    sparkle(1);
}

// ---- touch-down

bool LegWexing::onTouchBegan() {
    // While the finger rubs the cream in, a touch only rubs.
    if (rubbingCream()) return true;
    Vec2 touch = touchPoint();
    rub_.touchBegan(touch);
    // pick stores the new tool in rub_.activeTool, so the row of kSteps is read after it. A tool
    // already in hand is not replaced.
    if (rub_.activeTool == kNoTool && pick(touch)) ToolSteps<LegWexing>::run(this, kSteps[rub_.activeTool].pick);
    armStrip(touch);
    tapJar(touch);
    return true;
}

bool LegWexing::pick(Vec2 touch) {
    int tool = panel_.pickAt(touch);
    // Slot 0 is the cream pot and kNoTool at once, so a hit on the pot counts as no tool.
    if (tool <= kNoTool) return false;
    panel_.take(tool, touch);
    rub_.activeTool = tool;
    // The water sounds from the pick on, whether or not it strikes anything; touch-up and the end
    // of the step both call stopSound.
    if (tool == kShower) rub_.soundHandle = playEffectLooped("Spa_shower.mp3");
    return true;
}

void LegWexing::ringHairs() {
    // The rings still stand on their hairs here, since ringOn first moves them in the later strip
    // step.
    for (int k = 0; k < kStubbleHairs; ++k)
        if (!hairPlucked_[k]) rings_[k]->setVisible(true);
}

void LegWexing::ringStrips() {
    for (int i = 0; i < kAreas; ++i)
        if (!stripPlaced_[i]) ringOn(i, strips_[i]->position());
}

// The sides the jar has not yet been set down beside: rings on their foam patches' places.
void LegWexing::ringSides() {
    // Rings 0 and 4 are used, one for each side.
    for (int j = 0; j < 2; ++j)
        if (!sideStarted_[j]) ringOn(j * 4, foam_[j]->position());
}

void LegWexing::ringOn(int k, Vec2 at) {
    rings_[k]->setPosition(at);
    rings_[k]->setVisible(true);
}

void LegWexing::armStrip(Vec2 touch) {
    // lastPlaced_ counts from 1 so that 0 can mean none; the strip's index is one less.
    if (!stripWaiting_ || lastPlaced_ == 0) return;
    Sprite* strip = strips_[lastPlaced_ - 1];
    if (!strip->isVisible() || !strip->boundingBox().contains(touch)) return;
    // This arms the pull but does not make it: pullStrip waits until the finger has moved far
    // enough from this point.
    pulling_ = lastPlaced_;
    pullFrom_ = touch;
}

void LegWexing::tapJar(Vec2 touch) {
    Sprite* jar = panel_.tool(kCreamJar);
    if (!jarWaiting_ || !jar->boundingBox().contains(touch)) return;
    overlay()->HideHint();
    // Cleared at once, so another tap on the same jar does nothing.
    jarWaiting_ = false;
    jar->setOpacity(254);
    ++jarTaps_;
    TouchMethod(0.4f);
    const int side = creamSide_ - 1;
    finger_->setPosition(variant_.fingerStart[side]);
    finger_->setVisible(true);
    // From here rubbingCream holds, and touch-downs pick nothing until creamSideDone clears the
    // flag.
    fingerRub_[side] = true;
    overlay()->TwoWayHint(variant_.creamHints[side].from, variant_.creamHints[side].to, 0, 1, 0);
    // The second tap means both sides have had the jar, so it is finished and does not become
    // usable again.
    if (jarTaps_ >= 2) {
        toolback(kCreamJar, true);
        return;
    }
    // The jar goes back for the other side.
    panel_.flyHome(kCreamJar, CallFunc::create([this] {
                       Sprite* t = panel_.thumbnail(kCreamJar);
                       t->setPosition(panel_.rest(kCreamJar));
                       t->setVisible(true);
                       panel_.setState(kCreamJar, ToolState::Usable);
                   }));
}

// ---- drags

void LegWexing::onTouchMoved() {
    Vec2 touch = touchPoint();
    if (int tool = rub_.activeTool; tool != kNoTool) {
        panel_.follow(tool, touch);
        // The marker moves before the tool's step runs, because the steps test its box. For the
        // tweezer's offset of (-92, 67), a touch at (300, 500) works at (208, 567).
        rub_.touchMoved(touch, panel_.slot(tool).markerOffset);
        ToolSteps<LegWexing>::run(this, kSteps[tool].drag);
    }
    // These two run with an empty hand as well. A strip placed in this same event is not pulled by
    // it, since armStrip arms only on a touch-down.
    rubCream();
    pullStrip(touch);
}

void LegWexing::rubFoam() {
    if (rub_.MaskAction(panel_.slot(kFoam).markerOffset)) {
        rubStepDone();
        toolback(kFoam, true);
        // The foam is now the real look, so it is captured for the shower to wash away and then
        // hidden underneath.
        render(2);
        return;
    }
    rub_.rubSound("Spa_soap rub.mp3", kFoamGuard);
}

void LegWexing::rubShower() {
    // The result is kept and acted on after the drop test, because rubStepDone parks the marker
    // whose box that test needs.
    bool done = rub_.MaskAction(panel_.slot(kShower).markerOffset);
    // The water leaves drops where it passes: one more per drag event.
    if (int i = drops_.firstDryMeeting(rub_.brushMarker->boundingBox()); i >= 0) drops_.setWet(i, true);
    if (!done) return;
    rubStepDone();
    rub_.brushMarker->setScale(kMarkerScaleTowel);
    TouchMethod(0.5f);
    // Wets the drops the shower missed too, so the towel has enough of them to reach kDropsToWipe.
    drops_.setAllWet(true);
    toolback(kShower, true);
}

void LegWexing::rubStepDone() {
    rub_.complete();
    overlay()->Appriciations(0.2f);
    rub_.stopSound();
    sparkles();
    parkMarker();
}

// The towel takes one drop a drag event; the step ends on the 21st.
void LegWexing::wipe() {
    int i = drops_.firstWetIn(rub_.brushMarker->boundingBox());
    if (i < 0) return;
    rub_.rubSound("towel.mp3", kTowelGuard);
    drops_.setWet(i, false);
    if (++dropsWiped_ == kDropsToWipe) towelDone();
}

void LegWexing::towelDone() {
    overlay()->Appriciations(0.2f);
    sparkles();
    rub_.stopSound();
    // The hand is emptied here, so the coming touch-up returns early and does not send the towel
    // back a second time.
    rub_.activeTool = kNoTool;
    // Dries the one drop that the count leaves unwiped.
    drops_.setAllWet(false);
    // toolchange slides the towel's thumbnail out with its group, so it waits until the towel has
    // landed and the thumbnail shows again.
    panel_.flyHome(kTowel, CallFunc::create([this] {
                       stopHop(kTowel);
                       panel_.thumbnail(kTowel)->setVisible(true);
                       panel_.setState(kTowel, ToolState::Done);
                       toolchange(1);
                       rub_.brushMarker->setScale(kMarkerScaleSmall);
                   }));
    dropsWiped_ = 0;
}

// Every hair under the tweezer's tips comes out.
void LegWexing::pluck() {
    Rect box = rub_.brushMarker->boundingBox();
    for (int k = 0; k < kStubbleHairs; ++k) {
        Sprite* hair = stubble_[k];
        // The flag keeps a hair that is already falling from being counted twice. The test uses
        // the hair's position, not its whole picture.
        if (hairPlucked_[k] || !box.contains(hair->position())) continue;
        rings_[k]->setVisible(false);
        hairPlucked_[k] = true;
        hair->setOpacity(254);
        hair->runAction(Spawn::create(MoveBy::create(1.0f, {0, -1024}), FadeOut::create(1.0f)));
        Sprite* tweezer = panel_.tool(kTweezer);
        tweezer->runAction(FrameAnimation::create({"spa_Tweezer_2.png", "spa_Tweezer1.png"}, 0.1f));
        rub_.rubSound("ouch.mp3", kOuchGuard);
        ++plucked_;
        scheduleOnce([this] { HairComplete(); }, 0.2f, "HairComplete");
    }
}

void LegWexing::HairComplete() {
    // Once, when the last hair is out (a pluck of several at once asks more than once).
    if (plucked_ < kStubbleHairs || panel_.state(kTweezer) == ToolState::Done) return;
    rub_.activeTool = kNoTool;
    overlay()->Appriciations(0.2f);
    sparkles();
    toolback(kTweezer, true);
    // Captures the limb without stubble and creates the wax layers beneath, which waxDone needs to
    // exist.
    render(3);
}

void LegWexing::rubWax() {
    if (rub_.MaskAction(panel_.slot(kWax).markerOffset)) {
        waxDone();
        return;
    }
    rub_.rubSound("Mask.mp3", kWaxGuard);
}

void LegWexing::waxDone() {
    // The wax stays for 1 s and then fades over another, baring the hair patches that the strips
    // will take off.
    for (Sprite* layer : wax_) layer->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(1.0f)));
    overlay()->Appriciations(0.2f);
    rub_.stopSound();
    rub_.complete();
    TouchMethod(3.0f);
    sparkles();
    toolback(kWax, true);
}

void LegWexing::placeStrip() {
    Sprite* inHand = panel_.tool(kStrip);
    for (int i = 0; i < kAreas; ++i) {
        // A strip still hidden marks its own place by its box. Where boxes overlap, the lower
        // index wins, as the loop returns after one placement.
        if (!strips_[i]->boundingBox().contains(inHand->position()) || panel_.state(kStrip) != ToolState::Usable)
            continue;
        HideHint();
        lastPlaced_ = i + 1;
        panel_.setState(kStrip, ToolState::Locked);  // until this strip is pulled
        inHand->setPosition(kParked);
        stripPlaced_[i] = true;
        strips_[i]->setVisible(true);
        strips_[i]->setOpacity(254);
        const Stroke& path = variant_.pullHints[i];
        overlay()->OneWayHint(path.from, path.to, 0, 1, 0);
        // With the hand empty, lifting the finger does not fly the strip back to the panel.
        rub_.activeTool = kNoTool;
        stripWaiting_ = true;
        ++stripsPlaced_;
        return;
    }
}

void LegWexing::carryJar() {
    Sprite* jar = panel_.tool(kCreamJar);
    jar->setOpacity(255);
    // The box is centred on the jar. On the arms the left pain patch is at (234, 847), so the
    // jar's centre must be within 60 of it on each axis.
    const Rect box{jar->position() - Vec2{kJarBox / 2, kJarBox / 2}, {kJarBox, kJarBox}};
    for (int j = 0; j < 2; ++j) {
        // All four patches of a side share one position, so the first stands for the whole side.
        Sprite* pain = pain_[j * 4];
        if (sideStarted_[j] || panel_.state(kCreamJar) != ToolState::Usable || !box.contains(pain->position()))
            continue;
        HideHint();
        sideStarted_[j] = true;
        pain->setOpacity(254);
        jar->setPosition(foam_[j]->position() + kJarBesideFoam);
        creamSide_ = j + 1;
        jarWaiting_ = true;
        rub_.activeTool = kNoTool;
        const Vec2 blinkAt = jar->position() + kJarBlinkOffset;
        scheduleOnce([this, blinkAt] { overlay()->BlinkHint(blinkAt, 0); }, 0.2f, "JarBlink");
        return;
    }
}

// The finger rubs the cream in over its patch: the cream shows, the finger's dab goes.
void LegWexing::rubCream() {
    if (!finger_->isVisible()) return;
    for (int side = 0; side < 2; ++side) {
        Sprite* cream = cream_[side];
        if (!fingerRub_[side] || !pain_[side * 4]->isVisible() || !hit(cream)) continue;
        // At 2 an event, the cream reaches 250 after 125 events and the next one ends the side.
        // The finger drops from 255 to 5 meanwhile, so neither byte wraps.
        if (cream->opacity() >= kCreamFull) {
            creamSideDone(side);
            continue;
        }
        HideHint();
        cream->setOpacity(uint8_t(cream->opacity() + kCreamStep));
        finger_->setOpacity(uint8_t(finger_->opacity() - kCreamStep));
    }
}

void LegWexing::creamSideDone(int side) {
    fingerRub_[side] = false;
    // The finger is restored to full opacity for the other side.
    finger_->setOpacity(255);
    finger_->setVisible(false);
    cream_[side]->setOpacity(255);
    sparkle(side);
    overlay()->Appriciations(0.2f);
    std::vector<Sprite*> fading{cream_[side]};
    for (int i = side * 4; i < side * 4 + 4; ++i) fading.push_back(pain_[i]);
    for (Sprite* s : fading) s->runAction(Sequence::create(DelayTime::create(2.5f), FadeOut::create(0.5f)));
    // The fades take 2.5 + 0.5 = 3 s, so the test comes as they end. The side in the name keeps
    // the two timers apart.
    scheduleOnce([this, side] { levelEndTest(side); }, 3.0f, "LevelEndTest" + std::to_string(side));
}

void LegWexing::levelEndTest(int side) {
    // A faded sprite still counts as visible, so the flags are cleared by hand; the loop below
    // reads them to see whether the other side is done.
    cream_[side]->setVisible(false);
    for (int i = side * 4; i < side * 4 + 4; ++i) pain_[i]->setVisible(false);
    for (Sprite* pain : pain_)
        if (pain->isVisible()) return;
    // Both sides are smooth: the level ends, once.
    if (completed_) return;
    completed_ = true;
    panel_.thumbnail(kCreamJar)->runAction(MoveBy::create(1.0f, {-kWindowWidth, 0}));
    levelDone();
}

bool LegWexing::allPainShown() const {
    // Each pull shows one patch, so all of them visible means that all eight strips are off.
    for (Sprite* pain : pain_)
        if (!pain->isVisible()) return false;
    return true;
}

void LegWexing::pullStrip(Vec2 touch) {
    // Any direction counts, and the distance must exceed 70: exactly 70 does not pull.
    if (pulling_ == 0 || touch.distance(pullFrom_) <= kPullDistance) return;
    pull(pulling_);
}

void LegWexing::pull(int n) {
    // Disarmed first, so further drags of the same touch do not pull the strip again.
    pulling_ = 0;
    overlay()->HideHint();
    stripWaiting_ = false;
    playEffect("Ooouch.mp3");
    Sprite* strip = strips_[n - 1];
    strip->setPosition(strip->position() + Vec2{-20, -20});
    strip->runAction(
        Sequence::create(JumpBy::create(0.2f, {0, 0}, 25, 1), MoveBy::create(0.5f, {0, -2024})));
    // Strip numbers count from 1: strip 5 is index 4, which uncovers area 5 on the mirrored limb.
    const int area = kAreaUnderStrip[n - 1];
    hair_[area]->setVisible(false);
    pain_[area]->setVisible(true);
    if (allPainShown()) {
        toolback(kStrip, true);
        return;
    }
    // The next strip is ready on the panel.
    scheduleOnce(
        [this] {
            Sprite* t = panel_.thumbnail(kStrip);
            t->setScale(1);
            t->setVisible(true);
            // Lifts the lock that placeStrip set, so a new strip can be taken.
            panel_.setState(kStrip, ToolState::Usable);
        },
        0.3f, "NextStrip");
}

// ---- touch-up

void LegWexing::onTouchEnded() {
    // Once a strip has been placed, the hints for pulling and creaming must outlast the touch, as
    // the player follows them with a new one.
    if (stripsPlaced_ == 0) overlay()->HideHint();
    // A pull has to be made in one stroke; lifting the finger disarms it.
    pulling_ = 0;
    const int tool = rub_.activeTool;
    if (tool == kNoTool) return;
    parkMarker();
    rub_.stopSound();
    if (tool >= kTowel) HideHint();
    toolback(tool, false);
    rub_.activeTool = kNoTool;
}
