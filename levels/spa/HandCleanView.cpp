#include "levels/spa/HandCleanView.h"

#include <iterator>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace handclean;

namespace {

constexpr float kWindowWidth = 768;
constexpr Vec2 kParked{10000, 10000};

float between(Random& r, float low, float high) { return low + (high - low) * r.uniform(); }

}  // namespace

// clang-format off
const ToolSteps<HandCleanView> HandCleanView::kSteps[kPanelSize] = {
    /* soap plate */ {},
    /* soap       */ {&HandCleanView::pickRub,    &HandCleanView::rubSoap,   nullptr,                        &HandCleanView::soapDone},
    /* shower     */ {&HandCleanView::pickShower, &HandCleanView::rubShower, &HandCleanView::releaseShower,  &HandCleanView::showerDone},
    /* towel      */ {&HandCleanView::pickTowel,  &HandCleanView::wipeDrop},
    /* mask box   */ {},
    /* mask brush */ {&HandCleanView::pickRub,    &HandCleanView::rubMask,   nullptr,                        &HandCleanView::maskDone},
    /* nail file  */ {nullptr,                    &HandCleanView::fileNail},
};
// clang-format on

HandCleanView::HandCleanView()
    : LevelScene(kFit), variant_(variantFor(isHandView)), rub_(kHandCleanRub), panel_(kPanel) {}

// ---- creation

bool HandCleanView::buildLevel() {
    addBackground(kBackground, kBackgroundAt);
    buildLimb();
    buildPanel();
    scheduleOnce([this] { HandHint(nearPanel(kFirstHint), kSweep); }, kFirstHintDelay, "FirstHint");
    return true;
}

void HandCleanView::buildLimb() {
    const Variant& v = variant_;
    shadow_ = named(createSprite(this, v.shadow.picture, v.shadow.at), "shadow");
    limb_ = named(createSprite(this, v.limb.picture, v.limb.at), "limb");
    scratches_ = named(createSprite(this, v.scratches.picture, v.scratches.at), "scratches");
    rub_.revealLayer = named(createSprite(this, v.reveal.picture, v.reveal.at), "revealLayer");
    rub_.revealLayer->setVisible(false);
    dirt_ = named(createSprite(this, v.dirt.picture, v.dirt.at), "dirt");
    nails_ = named(createSprite(this, v.nails.picture, v.nails.at), "nails");

    // The canvas covers what the snapshots draw (everything up to the nails); the nail dirt and the
    // drops lie above it, so they stay in sight while the player rubs.
    flushTextures();
    rub_.attach(*this);
    rub_.onStamp = [this] { hand_.hide(); };

    for (size_t i = 0; i < v.nailDirt.size(); ++i)
        nailDirtSprites_.push_back(
            named(createSprite(this, kNailDirtPicture, v.nailDirt[i]), "nailDirt" + std::to_string(i)));
    nailDirt_.assign(nailDirtSprites_.size(), 255);
    for (Vec2 at : v.drops) addDrop(at);

    hand_.attach(*this);
}

void HandCleanView::addDrop(Vec2 at) {
    Sprite* drop = drops_.add(*this, kDropPicture, at);
    drop->setScale(0);
    // Hung from its top, so that it runs down the skin from where it sits.
    drop->setAnchorPoint({0.5f, 1});
    Random& r = Engine::get().random();
    float wait = between(r, kDropWaitMin, kDropWaitMax);
    float size = between(r, kDropScaleMin, kDropScaleMax);
    float run = between(r, kDropRunMin, kDropRunMax);
    drop->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(wait), ScaleTo::create(kDropSwellTime, size), MoveBy::create(run, {0, -kDropRun}),
        ScaleTo::create(0, 0), MoveBy::create(0, {0, kDropRun}))));
}

void HandCleanView::buildPanel() {
    float drop = PanelDrop(kUsualPanelDrop, kPanelY, screenFit());
    named(createSprite(this, "spa_panel.png", {384, kPanelY - drop}), "panel");
    panel_.build(*this, drop, kFirstOffPanel);
    panel_.setState(kSoap, ToolState::Usable);

    Sprite* soap = panel_.tool(kSoap);
    Size s = soap->contentSize();
    named(addParticle(soap, "soapBubbles.plist", {s.width / 2, s.height / 2}), "foam");

    Sprite* shower = panel_.tool(kShower);
    shower->setOpacity(254);
    shower->setAnchorPoint({0.97f, 0.83f});
    s = shower->contentSize();
    spray_ = named(addParticle(shower, "showerParticle.plist", {0.9f * s.width, 0.97f * s.height}, 1), "spray");
    spray_->setVisible(false);

    panel_.tool(kNailFile)->setRotation(kNailFileTurn);
}

// ---- the pointing hand and the panel

Vec2 HandCleanView::nearPanel(Vec2 at) const { return at - Vec2{0, panel_.drop()}; }

void HandCleanView::HandHint(Vec2 position, int kind) {
    switch (kind) {
    case kSweep:
        hand_.show(kShowSweep, position);
        break;
    case kFile:
        hand_.show(kShowFiling, position);
        break;
    default:
        hand_.stopAndShow();
        break;
    }
}

void HandCleanView::nextTools() {
    if (toolPage_ < 1 || toolPage_ > int(std::size(kPages))) return;
    const Page& page = kPages[toolPage_ - 1];
    panel_.turnPage(page.turn, [this, &page] {
        ++toolPage_;
        HandHint(nearPanel(page.hint), page.hintKind);
    });
}

// ---- the rub steps: soap, shower, mask brush

void HandCleanView::addDummyPoint() { rub_.addDummyPoint(variant_.points); }

void HandCleanView::visitCharacter() {
    const int tool = rub_.activeTool;
    // Pictures no longer shown are let go before the canvas is drawn again.
    flushTextures();
    // In their order on the layer, so that the canvas shows exactly what lies under it; the
    // background and the shadow too, so that the canvas is opaque: the limb's soft outline drawn a
    // second time over itself would darken.
    std::vector<Node*> look{background(), shadow_, limb_, scratches_};
    if (tool == kShower) look.push_back(rub_.revealLayer);
    look.push_back(dirt_);
    look.push_back(nails_);
    rub_.visitCharacter(variant_.points, look);

    // The new look waits under the canvas.
    Sprite* reveal = rub_.revealLayer;
    switch (tool) {
    case kSoap:
        reveal->setPicture(variant_.reveal.picture);
        reveal->setVisible(true);
        dirt_->setVisible(false);  // the canvas shows it until it is rubbed away
        break;
    case kShower:
        reveal->setVisible(false);
        break;
    case kBrush:
        reveal->setPicture(variant_.mask.picture);
        reveal->setPosition(variant_.mask.at);
        reveal->setVisible(true);
        break;
    default:
        break;
    }
}

void HandCleanView::MaskAction() {
    if (rub_.MaskAction(kPanel[rub_.activeTool].markerOffset)) finishRub();
}

void HandCleanView::rubSound(const RubSound& sound) { rub_.rubSound(sound.file, sound.guard); }

void HandCleanView::rubSoap() {
    MaskAction();
    // Not again on the event that has just finished the step.
    if (rub_.activeTool) rubSound(kSoapSound);
}

void HandCleanView::rubShower() { MaskAction(); }

void HandCleanView::rubMask() {
    rubSound(kMaskSound);
    MaskAction();
}

void HandCleanView::finishRub() {
    rub_.stopSound();
    int tool = rub_.complete();
    overlay()->ResetParticle(false, rub_.revealLayer->position(), 0);
    overlay()->Appriciations(0);
    dirt_->setOpacity(0);
    panel_.showThumbnailSoon(tool);
    run(kSteps[tool].done);
}

void HandCleanView::soapDone() {
    dirt_->setVisible(false);
    panel_.setState(kSoap, ToolState::Done);
    panel_.setState(kShower, ToolState::Usable);
    panel_.flyHome(kSoap);
}

void HandCleanView::maskDone() {
    scratches_->setVisible(false);  // the mask has soothed them
    panel_.setState(kBrush, ToolState::Done);
    panel_.setState(kShower, ToolState::Usable);
    panel_.flyHome(kBrush);
}

void HandCleanView::showerDone() {
    // The limb is wet: the drops stay for the towel.
    drops_.setAllWet(true);
    panel_.setState(kShower, ToolState::Done);
    spray_->setVisible(false);
    panel_.flyHome(kShower, Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { nextTools(); })));
}

// ---- the towel: one drop wiped per drag event

void HandCleanView::wipeDrop() {
    rubSound(kTowelSound);
    int i = drops_.firstWetIn(rub_.brushMarker->boundingBox());
    if (i < 0) return;
    hand_.hide();
    drops_.setWet(i, false);
    if (++dropsWiped_ >= drops_.count() - kDropsLeft) finishTowel();
}

void HandCleanView::finishTowel() {
    overlay()->ResetParticle(false, kTowelBurst, 0);
    dropsWiped_ = 0;
    drops_.setAllWet(false);
    TouchMethod(0.32f);
    rub_.activeTool = 0;
    // Its step is over: it cannot be picked again while its group slides out.
    panel_.setState(kTowel, ToolState::Done);
    panel_.putBack(kTowel, CallFunc::create([this] { nextTools(); }));
}

// ---- the nail file: the nail under it loses a little dirt per drag event

void HandCleanView::setNailDirt(int nail, int dirt) {
    nailDirt_[size_t(nail)] = dirt;
    nailDirtSprites_[size_t(nail)]->setOpacity(uint8_t(dirt));
}

void HandCleanView::fileNail() {
    rubSound(kFileSound);
    Rect box = rub_.brushMarker->boundingBox();
    for (int i = 0; i < int(nailDirtSprites_.size()); ++i) {
        if (!box.contains(nailDirtSprites_[size_t(i)]->position())) continue;
        // Only the first nail under the file counts, clean or not.
        int dirt = nailDirt_[size_t(i)];
        if (dirt >= kNailCleanBelow) {
            hand_.hide();
            setNailDirt(i, dirt - kNailFade);
        } else if (dirt > 0) {
            setNailDirt(i, 0);
            overlay()->ResetParticle(false, nailDirtSprites_[size_t(i)]->position(), 0);
            if (++nailsFiled_ == kNails) finishNails();
        }
        return;
    }
}

void HandCleanView::finishNails() {
    TouchMethod(kLastNailPause);
    rub_.activeTool = 0;
    panel_.setState(kNailFile, ToolState::Done);
    Sprite* thumbnail = panel_.thumbnail(kNailFile);
    scheduleOnce(
        [thumbnail] {
            thumbnail->setVisible(true);
            thumbnail->runAction(MoveBy::create(kFileLeaves, {-kWindowWidth, 0}));
        },
        0.3f, "FileLeaves");
    panel_.flyHome(kNailFile, CallFunc::create([this] { levelDone(); }));
}

// ---- the tools' picks and releases

void HandCleanView::pickRub() {
    if (rub_.snapshotDue) {
        rub_.snapshotDue = false;
        visitCharacter();
    }
}

void HandCleanView::pickShower() {
    spray_->setVisible(true);
    pickRub();
    rub_.soundHandle = playEffectLooped(kShowerSound);
}

// The towel shows in the hand only with the first drag.
void HandCleanView::pickTowel() { panel_.tool(kTowel)->setPosition(kParked); }

void HandCleanView::releaseShower() { spray_->setVisible(false); }

// ---- touches

bool HandCleanView::onTouchBegan() {
    Vec2 touch = touchPoint();
    rub_.touchBegan(touch);
    int tool = panel_.pickAt(touch);
    if (tool < 0) return true;
    playEffect(kToolClick);
    rub_.activeTool = tool;
    panel_.take(tool, touch);
    run(kSteps[tool].pick);
    return true;
}

void HandCleanView::onTouchMoved() {
    int tool = rub_.activeTool;
    if (tool == 0) return;
    Vec2 touch = touchPoint();
    panel_.follow(tool, touch);
    rub_.touchMoved(touch, kPanel[tool].markerOffset);
    run(kSteps[tool].drag);
}

void HandCleanView::onTouchEnded() {
    int tool = rub_.activeTool;
    if (tool == 0) return;
    rub_.stopSound();
    TouchMethod(0.32f);
    rub_.activeTool = 0;
    panel_.putBack(tool);
    run(kSteps[tool].release);
}
