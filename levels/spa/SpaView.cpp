/*
 * Plays a face treatment as a chain of tool steps, each making the next one possible when it ends.
 * A touch picks a tool, and kSteps routes the pick, the drags, the release and, for rubbing tools,
 * the finished rub to that tool's handlers. rub_.activeTool is the shared switch: 0 means an empty
 * hand, and the counting, holding and laying steps clear it as they end, so the rest of that touch
 * does nothing. Rubs wipe a snapshot off a new look waiting below. The cream is rubbed in by
 * finger under creamMode_, outside the table.
 */
#include "levels/spa/SpaView.h"

#include <functional>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/FrameAnimation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace spa;

namespace {

constexpr float kWindowHeight = 1024;
// A place far outside the window, for things that must leave the screen without being removed: the
// pimple burst between uses, a lemon slice once it is laid on an eye, and the opened cream jar.
constexpr Vec2 kParked{10000, 10000};

}  // namespace

// clang-format off
const ToolSteps<SpaView> SpaView::kSteps[kPanelSize] = {
    /* soap plate     */ {},
    /* soap           */ {&SpaView::pickRub,           &SpaView::rubSoap,       nullptr,                 &SpaView::soapDone},
    /* shower         */ {&SpaView::pickShower,        &SpaView::rubShower,     &SpaView::releaseShower, &SpaView::showerDone},
    /* mask box 1     */ {},
    /* mask brush 1   */ {&SpaView::pickRub,           &SpaView::rubMask,       nullptr,                 &SpaView::mask1Done},
    /* steamer        */ {&SpaView::pickSteamer,       nullptr,                 &SpaView::releaseHold},
    /* pimple remover */ {&SpaView::pickPimpleRemover, &SpaView::PimpleAction,  &SpaView::releaseRings},
    /* tweezer        */ {&SpaView::pickTweezer,       &SpaView::TwizzerAction, &SpaView::releaseRings},
    /* mask box 2     */ {},
    /* mask brush 2   */ {&SpaView::pickRub,           &SpaView::rubMask,       nullptr,                 &SpaView::mask2Done},
    /* lemon plate    */ {},
    /* lemon slice 1  */ {&SpaView::pickLemon,         &SpaView::LemonAction,   &SpaView::releaseLemon},
    /* lemon slice 2  */ {&SpaView::pickLemon,         &SpaView::LemonAction,   &SpaView::releaseLemon},
    /* cream jar      */ {nullptr,                     &SpaView::dropCreamJar},
    /* powder plate   */ {},
    /* powder puff    */ {&SpaView::pickHold,          nullptr,                 &SpaView::releaseHold},
};
// clang-format on

SpaView::SpaView(const Variant& variant) : variant_(variant), rub_(kFaceRub), panel_(kPanel) {}

// ---- creation

bool SpaView::buildLevel() {
    // Pages count from 1 while kPages counts from 0, so the first call of nextTools plays
    // kPages[0].
    toolPage_ = 1;
    counter_ = 0;
    rub_.snapshotDue = true;
    creamMode_ = false;

    addBackground("spa_bg.jpg");
    buildCharacter();
    buildPanel();
    buildTools();

    progressBack_ = named(createSprite(this, "Spa_progressBarBack.png", {707, 536}, 1200), "progressBack");
    progressBack_->setVisible(false);
    auto bar = ProgressBar::create(Sprite::create("Spa_progressBarFront.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(0);
    progress_ = named(progressBack_->addChild(std::move(bar)), "progress");
    progress_->setPosition(60, 318);

    buildClock();
    scheduleOnce([this] { HandHint(nearPanel(kFirstHint), 0); }, 3.0f, "FirstHint");
    return true;
}

void SpaView::buildCharacter() {
    const Variant& v = variant_;
    // The tall frame builds the character from two sprites and the usual one from a single sprite.
    // Both cases fill character_, so visitCharacter can draw whichever is there without asking
    // again.
    if (isIphoneX && v.tallCharacter) {
        character_.push_back(named(createSprite(this, v.tallCharacter, {384, 512}), "character"));
        character_.push_back(named(createSprite(this, v.tallLower, v.tallLowerPosition), "characterLower"));
    } else {
        character_.push_back(named(createSprite(this, v.character, v.characterPosition), "character"));
    }
    dirt_ = named(createSprite(this, v.dirt, v.dirtPosition), "dirt");

    for (size_t i = 0; i < v.pimples.size(); ++i)
        pimples_.push_back(named(createSprite(this, "spa_pimpal.png", v.pimples[i]), "pimple" + std::to_string(i)));
    pimpleTaken_.assign(pimples_.size(), false);
    // One ring for each pimple, with the same index. The rings are used again later, ring i for
    // hair i and rings 1 and 2 for the two eyes, so a variant needs at least as many pimples as
    // hairs, and no fewer than three.
    for (size_t i = 0; i < v.pimples.size(); ++i) {
        Sprite* ring = named(createSprite(this, "RoundIndication.png", v.pimples[i]), "ring" + std::to_string(i));
        ring->setColor({255, 0, 0});
        ring->setVisible(false);
        ring->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.7f, 0.3f), ScaleTo::create(0.7f, 0.4f))));
        rings_.push_back(ring);
    }
    for (size_t i = 0; i < v.hairs.size(); ++i)
        hairs_.push_back(named(createSprite(this, "spa_eyebrow" + std::to_string(i + 1) + ".png", v.hairs[i]),
                               "hair" + std::to_string(i)));
    hairTaken_.assign(hairs_.size(), false);

    rub_.revealLayer = named(createSprite(this, v.bubbles, v.bubblesPosition), "revealLayer");
    rub_.revealLayer->setVisible(false);
    rub_.attach(*this);
    rub_.onStamp = [this] { hand_.hide(); };

    eyeBlink_ = named(createSprite(this, v.eyeBlink, v.eyeBlinkPosition), "eyeBlink");
    eyeBlink_->setVisible(false);
    eyeDark_ = named(createSprite(this, "spa_eyedark.png", v.eyeDarkPosition, v.eyeDarkScaleX, 1.0f), "eyeDark");
    for (int eye = 0; eye < 2; ++eye) {
        eyeLemons_[eye] = named(createSprite(this, "spa_lemonbig.png", v.eyeLemons[eye]), "eyeLemon" + std::to_string(eye));
        eyeLemons_[eye]->setVisible(false);
    }

    hand_.attach(*this);
    // Starts at scale 0 and so cannot be seen until tapCreamJar grows it to full size.
    creamDab_ = named(createSprite(this, "spa_applycream.png", v.creamDab, 0.0f), "creamDab");

    for (size_t i = 0; i < v.drops.size(); ++i) addDrop(v.drops[i]);
}

void SpaView::addDrop(Vec2 at) {
    Sprite* drop = drops_.add(*this, "spa_waterdrops.png", at);
    drop->setScale(0);
    // Hung from its top, so that it can run down the face; the picture stays where it was.
    drop->setAnchorPoint({0.5f, 1});
    drop->setPositionY(at.y + drop->contentSize().height / 2);
    Random& r = Engine::get().random();
    // Drawn once for each drop and then repeated for ever, so that the drops run out of step with
    // one another. A draw of 0.5 each time gives a wait of 2.5 seconds, a scale of 0.825 and a run
    // of 1.5 seconds.
    float wait = 1.5f + 2.0f * r.uniform();
    float size = 0.7f + 0.25f * r.uniform();
    float run = 1.0f + r.uniform();
    // The drop shrinks to nothing before it jumps back up by the 15 it ran down, so the jump is
    // not seen. The two moves cancel out, which keeps the drop from creeping down the face with
    // each round.
    drop->runAction(RepeatForever::create(Sequence::create(DelayTime::create(wait), ScaleTo::create(0.3f, size),
                                                           MoveBy::create(run, {0, -15}), ScaleTo::create(0, 0),
                                                           MoveBy::create(0, {0, 15}))));
}

void SpaView::buildPanel() {
    // The same drop lowers the counter and the slots, and nearPanel takes it off the hints as
    // well, so all three stay lined up on each screen shape.
    float drop = PanelDrop(kUsualPanelDrop, kPanelY, screenFit());
    panelBack_ = named(createSprite(this, "spa_panel.png", {384, kPanelY - drop}), "panel");
    panel_.build(*this, drop, kFirstOffPanel);
    panel_.setState(kSoap, ToolState::Usable);
}

void SpaView::buildTools() {
    auto centre = [](Node* n) { return Vec2{n->contentSize().width / 2, n->contentSize().height / 2}; };
    Sprite* soap = panel_.tool(kSoap);
    named(addParticle(soap, "soapBubbles.plist", centre(soap)), "foam");

    Sprite* shower = panel_.tool(kShower);
    shower->setOpacity(254);
    shower->setAnchorPoint({0.97f, 0.83f});
    Size s = shower->contentSize();
    spray_ = named(addParticle(shower, "showerParticle.plist", {0.9f * s.width, 0.97f * s.height}, 1), "spray");
    spray_->setVisible(false);

    named(addParticle(panel_.tool(kSteamer), "drier.plist", {80, 80}), "steam");
    // One burst serves all the pimples: PimpleAction moves it to the pimple just taken and
    // restarts it there.
    pimplePop_ = named(addParticle(this, "Pimple.plist", kParked), "pimplePop");
    panel_.tool(kCreamJar)->setRotation(120);
    Sprite* powder = panel_.tool(kPowder);
    named(addParticle(powder, "ToolStar.plist", centre(powder), -1), "sparkle");
}

void SpaView::buildClock() {
    auto clock = Layer::create();
    clock->setScale(0.3f);
    clock->setPosition(-1000, -200);
    // The clock waits to the left, and startClock slides it right by 500 and afterwards back by
    // the same 500. A change to one of the two moves needs the other changed too.
    clock_ = named(addChild(std::move(clock), 50), "clock");
    createSprite(clock_, "CommonClock.png", {1009, 706}, 10);
    minuteHand_ = named(createSprite(clock_, "CommonClockMinut.png", {1011, 652}, 100), "minuteHand");
    // The hands turn about their ends and not their middles: this one is held at its bottom and
    // the hour hand at its top, both on the point where the centre cap sits.
    minuteHand_->setAnchorPoint({0.5f, 0});
    hourHand_ = named(createSprite(clock_, "CommonClockHour.png", {1011, 652}, 100), "hourHand");
    hourHand_->setAnchorPoint({0.5f, 1});
    createSprite(clock_, "CommonCenter.png", {1011, 652}, 100);
}

// ---- the pointing hand and the panel

Vec2 SpaView::nearPanel(Vec2 at) const { return at - Vec2{0, panel_.drop()}; }

// Only kind 0 uses the position, as the start of the way from the panel to the face. Kinds 1 and 2
// follow paths of their own, so callers may pass anything there, as startCream does with kParked.
// Other kinds go to stopAndShow.
void SpaView::HandHint(Vec2 position, int kind) {
    switch (kind) {
    case 0:
        hand_.show(variant_.showTool, position);
        break;
    case 1:
        hand_.show(kRubbingOnly, kRubPath[0]);
        break;
    case 2:
        hand_.show(kCarryTheJar, {275, 79 - float(iWidth)});
        break;
    default:
        hand_.stopAndShow();
        break;
    }
}

// Called when a shower step ends and when the last hair is out. Beyond the last page the call does
// nothing.
void SpaView::nextTools() {
    if (toolPage_ < 1 || toolPage_ > int(std::size(kPages))) return;
    const Page& page = kPages[toolPage_ - 1];
    // The page number goes up only in the callback, so a second call before then would play the
    // same page again. The callback may hold page by reference because it names an entry of kPages
    // and not a local copy.
    panel_.turnPage(page.turn, [this, &page] {
        ++toolPage_;
        // Hints of kind 0 start at the panel and are lowered with it; the others are passed on
        // unchanged.
        HandHint(page.hintKind == 0 ? nearPanel(page.hint) : page.hint, page.hintKind);
    });
}

void SpaView::eyeBlink(bool shown) { eyeBlink_->setVisible(shown); }

// ---- the rub steps

void SpaView::addDummyPoint() { rub_.addDummyPoint(variant_.facePoints); }

void SpaView::visitCharacter() {
    // The cream is rubbed with no tool, so 0 stands in and matches none of the branches below. The
    // snapshot is then just the background and the character, as it also is for the second mask
    // brush, which comes after the pimples and hairs have gone.
    int tool = creamMode_ ? 0 : rub_.activeTool;
    // The background first, so the canvas covers every pixel the new look may reach past the
    // character's outline; then the character and what lies on it now and will change.
    std::vector<Node*> look{background()};
    look.insert(look.end(), character_.begin(), character_.end());
    auto add = [&look](const std::vector<Sprite*>& nodes) { look.insert(look.end(), nodes.begin(), nodes.end()); };
    if (tool == kSoap) {
        look.push_back(dirt_);
        add(hairs_);
        add(pimples_);
    } else if (tool == kShower) {
        // The reveal layer still carries what the shower has to wash off: the bubbles after the
        // soap, the first mask after its brush, and the second mask after the lemons. It goes last
        // in the list, over the hairs and pimples.
        add(hairs_);
        add(pimples_);
        look.push_back(rub_.revealLayer);
    } else if (tool == kBrush1) {
        add(hairs_);
        add(pimples_);
    }
    // Must come before the reveal layer changes, since the canvas has to hold the old look. With
    // the order turned round, the soap's snapshot would be taken when the bubbles already show.
    rub_.visitCharacter(variant_.facePoints, look);

    // The new look waits under the canvas.
    Sprite* reveal = rub_.revealLayer;
    if (creamMode_) setMask(variant_.mask1);
    else if (tool == kSoap) reveal->setVisible(true);
    else if (tool == kShower) reveal->setVisible(false);
    else if (tool == kBrush1) setMask(variant_.mask1);
    else if (tool == kBrush2) setMask(variant_.mask2);
}

// A variant with maskByAnimation gets its picture through a one-frame animation and moves the
// layer to the mask's own position. The others swap the picture and leave the layer where it
// stands. Either way the layer ends up visible, which matters after a shower has hidden it.
void SpaView::setMask(const char* picture) {
    Sprite* reveal = rub_.revealLayer;
    if (variant_.maskByAnimation) {
        reveal->runAction(FrameAnimation::create({picture}, 0.01f));
        reveal->setPosition(variant_.maskPosition);
    } else {
        reveal->setPicture(picture);
    }
    reveal->setVisible(true);
}

// One stroke of the held tool or, in cream mode, of the finger. With no tool in hand the offset
// must come from kCreamOffset, because entry 0 of the panel is the soap plate. finishRub comes
// last, after the shower has wet its drop, since it closes the step.
void SpaView::MaskAction() {
    int tool = rub_.activeTool;
    bool done = rub_.MaskAction(creamMode_ ? kCreamOffset : kPanel[tool].markerOffset);
    if (tool == kShower) {
        // The shower wets the face: one drop per drag event where it passes.
        if (int i = drops_.firstDryIn(rub_.brushMarker->boundingBox()); i >= 0) drops_.setWet(i, true);
    }
    if (done) finishRub();
}

void SpaView::rubSoap() {
    MaskAction();
    // The stroke just made may have ended the step and stopped the sound, so the tool is asked for
    // again before a new rub sound starts.
    if (rub_.activeTool) rub_.rubSound("Spa_soap rub.mp3", 1.28f);
}

void SpaView::rubShower() { MaskAction(); }

// Here the sound comes first. If the stroke then ends the step, finishRub stops it, so no second
// look at the tool is needed.
void SpaView::rubMask() {
    rub_.rubSound("Spa_shampoo rub.mp3", 1.56f);
    MaskAction();
}

// Stands in for a tool's drag handler while creamMode_ is on. The dab disappears with the first
// move, and the sound is held back if that stroke was the last, because finishRub has switched
// creamMode_ off by then.
void SpaView::rubCream() {
    creamDab_->setVisible(false);
    rub_.touchMoved(touchPoint(), kCreamOffset);
    MaskAction();
    if (creamMode_) rub_.rubSound("Spa_shampoo rub.mp3", 1.56f);
}

void SpaView::finishRub() {
    eyeBlink(false);
    rub_.stopSound();
    bool cream = creamMode_;
    int tool = rub_.complete();
    praise();
    // Needed after the soap: the dirt still lies under the bubbles and would come back into sight
    // when the shower washes them away. After later rubs it changes nothing.
    dirt_->setOpacity(0);
    if (tool) panel_.showThumbnailSoon(tool);

    // The cream has no row in kSteps, so its ending is handled here: the powder becomes usable,
    // and the cream stays on the face for a second before it fades out over 0.3 seconds.
    if (cream) {
        creamMode_ = false;
        panel_.setState(kPowder, ToolState::Usable);
        HandHint(nearPanel({679, 72}), 0);
        rub_.revealLayer->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.3f)));
        return;
    }
    run(kSteps[tool].done);
}

void SpaView::soapDone() {
    panel_.setState(kSoap, ToolState::Done);
    panel_.setState(kShower, ToolState::Usable);
    panel_.flyHome(kSoap);
}

// The shower is used three times, made usable by soapDone, mask1Done and the end of the clock.
// Each time it ends here, and the page turns one second after the tool is home; toolPage_ decides
// which page follows.
void SpaView::showerDone() {
    flashDrops(1.5f, 0.5f);
    panel_.setState(kShower, ToolState::Done);
    spray_->setVisible(false);
    panel_.flyHome(kShower, Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { nextTools(); })));
}

void SpaView::mask1Done() {
    panel_.setState(kMaskBox1, ToolState::Done);
    panel_.setState(kBrush1, ToolState::Done);
    panel_.setState(kShower, ToolState::Usable);
    panel_.flyHome(kBrush1);
}

void SpaView::mask2Done() {
    panel_.setState(kMaskBox2, ToolState::Done);
    panel_.setState(kBrush2, ToolState::Done);
    // Both slices open together because either may be taken first and laid on either eye.
    panel_.setState(kLemon1, ToolState::Usable);
    panel_.setState(kLemon2, ToolState::Usable);
    panel_.flyHome(kBrush2);
}

void SpaView::flashDrops(float wait, float fade) {
    drops_.setAllWet(true);
    drops_.fadeAllDry(wait, fade);
}

// ---- the other steps

void SpaView::SteamerAction() {
    int tool = rub_.activeTool;
    if (tool != kSteamer && tool != kPowder) return;
    if (!variant_.face.contains(rub_.brushMarker->position())) return;
    // The state is checked along with the bar because finishHold sets the tool to Done, so the
    // step cannot be finished twice.
    if (progress_->percentage() > 78 && panel_.state(tool) == ToolState::Usable) {
        finishHold();
        return;
    }
    hand_.hide();
    float percent = progress_->percentage() + 0.3f;
    progress_->setPercentage(percent);
    if (tool == kSteamer) {
        // The steam beads on the face: every other drop first, then all of them.
        bool half = percent > 50 && percent < 55, all = percent > 75 && percent < 80;
        // Drops that are already wet are left alone, since each band lasts several ticks: from 50
        // to 55 at 0.3 a tick is about 16 of them. The second band is cut short at 78, where the
        // step ends.
        for (int i = 0; i < drops_.count(); ++i)
            if (((half && i % 2 == 0) || all) && !drops_.wet(i)) drops_.setWet(i, true);
    } else {
        rub_.rubSound("Spa_powder.mp3", 1.01f);
    }
}

// Ends the hold while the finger may still be down. Because activeTool is cleared, onTouchEnded
// will return early and releaseHold will not run, so the tick is unscheduled here. The bar jumps
// from about 78 to 100 to show as full.
void SpaView::finishHold() {
    int tool = rub_.activeTool;
    eyeBlink(false);
    rub_.stopSound();
    unschedule("SteamerAction");
    panel_.setState(tool, ToolState::Done);
    progress_->setPercentage(100);
    praise();
    TouchMethod(0.32f);
    if (tool == kPowder) scheduleOnce([this] { levelDone(); }, 2.0f, "LevelDone");
    rub_.activeTool = 0;
    // The bar is hidden first and emptied a second later, so the player never sees it drop to 0.
    // Emptying it matters after the steamer, because the powder fills the same bar.
    panel_.putBack(tool, Sequence::create(CallFunc::create([this, tool] {
                                              progressBack_->setVisible(false);
                                              if (tool == kSteamer) panel_.setState(kPimpleRemover, ToolState::Usable);
                                          }),
                                          DelayTime::create(1.0f), CallFunc::create([this, tool] {
                                              progress_->setPercentage(0);
                                              if (tool == kSteamer) drops_.fadeAllDry(0, 0.3f);
                                          })));
}

// Gives the lowest index of a target not yet taken whose position lies in the marker's box, or -1
// if there is none. Both vectors must have the same length. The taken flags are needed because a
// target that is fading or falling can still be inside the box.
int SpaView::targetUnderTool(const std::vector<Sprite*>& targets, const std::vector<bool>& taken) const {
    Rect box = rub_.brushMarker->boundingBox();
    for (size_t i = 0; i < targets.size(); ++i)
        if (!taken[i] && box.contains(targets[i]->position())) return int(i);
    return -1;
}

// One pimple, or one hair, per drag event.
void SpaView::PimpleAction() {
    if (int i = targetUnderTool(pimples_, pimpleTaken_); i >= 0) {
        Sprite* pimple = pimples_[size_t(i)];
        playEffect(kToolClick);
        pimplePop_->setPosition(pimple->position());
        pimplePop_->resetSystem();
        // Counts over several picks of the tool, since a release does not reset it. The tweezer
        // shares this counter, so finishPimples has to set it back to 0.
        ++counter_;
        rings_[size_t(i)]->setVisible(false);
        pimpleTaken_[size_t(i)] = true;
        pimple->setOpacity(254);
        pimple->runAction(FadeOut::create(0.3f));
        if (counter_ == int(pimples_.size())) finishPimples();
    }
}

void SpaView::finishPimples() {
    // The markers now point at the eyebrow hairs, for the tweezer.
    for (size_t i = 0; i < hairs_.size() && i < rings_.size(); ++i) rings_[i]->setPosition(hairs_[i]->position());
    praise();
    counter_ = 0;
    TouchMethod(0.32f);
    panel_.setState(kPimpleRemover, ToolState::Done);
    rub_.activeTool = 0;
    // The tweezer opens only when the remover is home. The remover's rings need no hiding at this
    // point, as each went out with its pimple.
    panel_.putBack(kPimpleRemover, CallFunc::create([this] { panel_.setState(kTweezer, ToolState::Usable); }));
}

void SpaView::TwizzerAction() {
    if (int i = targetUnderTool(hairs_, hairTaken_); i >= 0) {
        Sprite* hair = hairs_[size_t(i)];
        playEffect(kToolClick);
        ++counter_;
        rings_[size_t(i)]->setVisible(false);
        hairTaken_[size_t(i)] = true;
        hair->setOpacity(254);
        hair->runAction(MoveBy::create(1.0f, {0, -kWindowHeight}));
        Sprite* tweezer = panel_.tool(kTweezer);
        // Stops the snap begun by the hair before, so that two picture animations do not run on
        // the tweezer at once.
        tweezer->stopAllActions();
        tweezer->runAction(FrameAnimation::create({"spa_Tweezer_2.png", "spa_Tweezer1.png"}, 0.3f));
        playEffect("Spa_twizzer.mp3");
        if (counter_ == int(hairs_.size())) finishHairs();
    }
}

void SpaView::finishHairs() {
    // Markers 1 and 2 now show where the lemon slices go.
    rings_[1]->setPosition(eyeLemons_[0]->position());
    rings_[2]->setPosition(eyeLemons_[1]->position());
    praise();
    counter_ = 0;
    TouchMethod(0.32f);
    panel_.setState(kTweezer, ToolState::Done);
    rub_.activeTool = 0;
    panel_.putBack(kTweezer, CallFunc::create([this] {
                       // Asks for a fresh snapshot at the next rub tool's pick, because the face
                       // has changed since the last rub. It is set before the page turns, so no
                       // new tool can be picked ahead of it.
                       rub_.snapshotDue = true;
                       nextTools();
                   }));
}

// Each eye's large slice is there from the start but hidden, and its box serves as the landing
// area. An eye already covered is passed over, so the second slice can only go to the other one.
void SpaView::LemonAction() {
    Vec2 at = rub_.brushMarker->position();
    for (int eye = 0; eye < 2; ++eye) {
        Sprite* lemon = eyeLemons_[eye];
        if (lemonOnEye_[eye] || !lemon->boundingBox().contains(at)) continue;
        rings_[1]->setVisible(false);
        rings_[2]->setVisible(false);
        playEffect("Spa_cucumber.mp3");
        // The slice in hand is moved off the screen instead of being sent home, as the large one
        // on the eye takes its place.
        panel_.tool(rub_.activeTool)->setPosition(kParked);
        lemonOnEye_[eye] = true;
        lemon->setVisible(true);
        rub_.activeTool = 0;  // the slice stays on the eye; its thumbnail stays hidden
        if (lemonOnEye_[0] && lemonOnEye_[1]) startClock();
        return;  // one slice covers one eye
    }
}

// From the second slice on: the clock slides in for 1 second, the hands turn for 4, and then the
// lemons fall and the shower opens. The 4.2 second wait on the clock just outlasts the hands, so
// the praise comes at 5.2 seconds and the clock is gone at 6.2.
void SpaView::startClock() {
    eyeDark_->setVisible(false);
    auto tick = CallFunc::create([this] {
        rub_.soundHandle = playEffectLooped("ClockTick.mp3");
        minuteHand_->runAction(Sequence::create(RotateBy::create(4.0f, 360), CallFunc::create([this] {
                                                    rub_.stopSound();
                                                    for (Sprite* lemon : eyeLemons_)
                                                        lemon->runAction(MoveBy::create(1.0f, {0, -kWindowHeight}));
                                                    rub_.snapshotDue = true;
                                                    panel_.setState(kShower, ToolState::Usable);
                                                })));
        hourHand_->runAction(
            Sequence::create(RotateBy::create(4.0f, 5), CallFunc::create([this] { rub_.stopSound(); })));
    });
    clock_->runAction(Sequence::create(MoveBy::create(1.0f, {500, 0}), std::move(tick), DelayTime::create(4.2f),
                                       CallFunc::create([this] {
                                           praise();
                                           // Laying a slice clears activeTool, so onTouchEnded
                                           // skips the call that would undo pickLemon's
                                           // eyeBlink(true). It is undone here instead.
                                           eyeBlink(false);
                                       }),
                                       MoveBy::create(1.0f, {-500, 0})));
}

// ---- the cream

void SpaView::dropCreamJar() {
    Sprite* jar = panel_.tool(kCreamJar);
    // The jar goes OnPanel, SetDown, Opened and never back, so it can be laid down once. It lands
    // during the drag, as soon as its box reaches over the spot, without waiting for the release.
    if (jar_ != Jar::OnPanel || !jar->boundingBox().contains(variant_.jarSpot)) return;
    panel_.setState(kCreamJar, ToolState::Done);
    overlay()->BlinkHint(variant_.jarBlinkHint, 0);
    hand_.hide();
    playEffect("Spa_cucumber.mp3");
    jar_ = Jar::SetDown;
    jar->setOpacity(254);
    jar->setPosition(variant_.jarSpot);
    rub_.activeTool = 0;  // the jar stays on the face until it is tapped
}

// Returns true when the touch was used up by the jar, and onTouchBegan then picks no tool.
// Comparing x exactly works because dropCreamJar set the position from the same jarSpot. Moving on
// to Opened makes a second tap fail here.
bool SpaView::tapCreamJar(Vec2 touch) {
    Sprite* jar = panel_.tool(kCreamJar);
    if (jar_ != Jar::SetDown || jar->position().x != variant_.jarSpot.x || !jar->boundingBox().contains(touch))
        return false;
    overlay()->HideHint();
    playEffect(kToolClick);
    jar_ = Jar::Opened;
    jar->setOpacity(253);
    jar->runAction(Sequence::create(pressPulseAction(jar), DelayTime::create(1.0f),
                                    MoveTo::create(0.3f, panel_.thumbnail(kCreamJar)->position()),
                                    Place::create(kParked), CallFunc::create([this] { startCream(); })));
    creamDab_->runAction(ScaleTo::create(0.3f, 1.0f));
    return true;
}

void SpaView::startCream() {
    HandHint(kParked, 1);
    panel_.thumbnail(kCreamJar)->setVisible(true);
    // Must be set before the snapshot: visitCharacter uses it to leave out the hairs and pimples
    // and to put the cream's picture under the canvas.
    creamMode_ = true;
    visitCharacter();
}

// ---- the tools' picks and releases

void SpaView::pickRub() {
    eyeBlink(true);
    // One snapshot serves a whole step. Taking another when a tool is picked up again halfway
    // would lay the old look back over what has already been rubbed clear.
    if (rub_.snapshotDue) {
        rub_.snapshotDue = false;
        visitCharacter();
    }
}

void SpaView::pickShower() {
    spray_->setVisible(true);
    pickRub();
    rub_.soundHandle = playEffectLooped("Spa_shower.mp3");
}

// An interval of 0 runs the tick every frame, even when the finger rests. The name is the key by
// which releaseHold and finishHold stop it, so the three must match.
void SpaView::pickHold() {
    progressBack_->setVisible(true);
    schedule([this](float) { SteamerAction(); }, 0, "SteamerAction");
}

void SpaView::pickSteamer() {
    eyeBlink(true);
    pickHold();
    rub_.soundHandle = playEffectLooped("Spa_steamer.mp3");
}

void SpaView::pickPimpleRemover() {
    for (size_t i = 0; i < pimples_.size(); ++i)
        if (!pimpleTaken_[i]) rings_[i]->setVisible(true);
}

void SpaView::pickTweezer() {
    for (size_t i = 0; i < hairs_.size(); ++i)
        if (!hairTaken_[i]) rings_[i]->setVisible(true);
}

void SpaView::pickLemon() {
    eyeBlink(true);
    // Eye 0 uses ring 1 and eye 1 uses ring 2, the two that finishHairs moved onto the eyes.
    for (int eye = 0; eye < 2; ++eye)
        if (!lemonOnEye_[eye]) rings_[1 + size_t(eye)]->setVisible(true);
}

void SpaView::releaseShower() { spray_->setVisible(false); }
void SpaView::releaseHold() { unschedule("SteamerAction"); }
void SpaView::releaseRings() {
    for (Sprite* ring : rings_) ring->setVisible(false);
}
void SpaView::releaseLemon() {
    rings_[1]->setVisible(false);
    rings_[2]->setVisible(false);
}

// ---- touches

bool SpaView::pick(Vec2 touch) {
    int tool = panel_.pickUp(touch, rub_.brushMarker);
    if (tool < 0) return false;
    // Set before the pick handler runs, because visitCharacter reads it to choose the step's look.
    rub_.activeTool = tool;
    run(kSteps[tool].pick);
    return true;
}

bool SpaView::onTouchBegan() {
    Vec2 touch = touchPoint();
    rub_.touchBegan(touch);
    // The jar is tried first, so a tap that opens it cannot also lift a tool.
    if (!tapCreamJar(touch)) pick(touch);
    return true;
}

void SpaView::onTouchMoved() {
    int tool = rub_.activeTool;
    if (tool == 0) {
        // Cream mode: the bare finger rubs the cream in.
        if (creamMode_) rubCream();
        return;
    }
    Vec2 touch = touchPoint();
    panel_.follow(tool, touch);
    // The marker moves before the drag handler runs, since the handlers test the marker's place
    // and not the finger's.
    rub_.touchMoved(touch, kPanel[tool].markerOffset);
    run(kSteps[tool].drag);
}

void SpaView::onTouchEnded() {
    int tool = rub_.activeTool;
    if (tool == 0) return;
    eyeBlink(false);
    rub_.stopSound();
    TouchMethod(0.32f);
    // Cleared before the release handler, so those handlers cannot ask which tool it was and must
    // clean up without knowing. A step that ended during the drag has already left 0 here and
    // returned above.
    rub_.activeTool = 0;
    panel_.putBack(tool);
    run(kSteps[tool].release);
}

// ---- shared pieces

void SpaView::praise() {
    overlay()->ResetParticle(false, rub_.revealLayer->position(), 0);
    overlay()->Appriciations(0);
}
