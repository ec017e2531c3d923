/*
 * Drives a shave through four rub steps, with the step and page-turn tables indexed by the tool
 * number. onTouchBegan picks a tool and takes its step's snapshot, onTouchMoved carries the tool
 * and rubs through MaskAction, and rub_ calls back into struck() for what it strikes off. When the
 * rub reports that it is finished, finishStep hands over to nextTools, which schedules the next
 * tool or the end of the level. heldTool_ ties these together: it must name a tool before
 * visitCharacter, struck or finishStep index the tables with it.
 */
#include "levels/spa/MenBarber.h"

#include <string>

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace barber;

MenBarber::MenBarber() : LevelScene(kFit), rub_(kRub), panel_(kPanel) {}

// ---- creation

bool MenBarber::buildLevel() {
    addBackground("HairSalonBG.jpg");
    body_ = named(createSprite(this, kBody.picture, kBody.at), "body");
    hair_ = named(createSprite(this, kHair.picture, kHair.at), "hair");
    for (int b = 0; b < kBeards; ++b)
        beards_.push_back(named(createSprite(this, kBeard[b].picture, kBeard[b].at), kBeardNames[b]));
    beards_[kFoam]->setVisible(false);

    rub_.attach(*this);
    rub_.onStamp = [this] { hand_.hide(); };
    rub_.onStrike = [this](Vec2) { struck(); };
    hand_.attach(*this);

    const float drop = PanelDrop(kPanelDrop, kPanelAt.y, screenFit());
    panelBack_ = named(createSprite(this, kPanelPicture, kPanelAt - Vec2{0, drop}), "panel");
    // Every thumbnail waits one window width to the right of the slot until its turn.
    panel_.build(*this, drop, 0);
    sparkle_ = named(addParticle(this, kStepSparkle, kSparkleAt), "stepSparkle");
    sparkle_->stopSystem();

    panel_.setState(kScissors, ToolState::Usable);
    panel_.thumbnail(kScissors)->runAction(
        Sequence::create(DelayTime::create(kSlideWait), MoveBy::create(kSlideSeconds, {-kWindowWidth, 0})));
    scheduleOnce([this] { HandHint(nearPanel(kHintStart)); }, kFirstHintWait, "FirstHint");
    return true;
}

std::vector<const Node*> MenBarber::touchables() const { return panel_.onPanel(); }

void MenBarber::HandHint(Vec2 start) { hand_.show(kShaveHint, start); }

// ---- the rub

void MenBarber::visitCharacter() {
    const ShaveStep& step = kSteps[heldTool_];
    std::vector<Node*> look{background(), body_, hair_};
    for (int b : step.look) look.push_back(beards_[size_t(b)]);
    // The snapshot is drawn before the beards change below, or the beard about to go would be
    // missing from the picture the strokes wipe off. For the trimmer it holds stubble and trimmed
    // beard; the trimmed one is then hidden, so strokes uncover stubble.
    rub_.visitCharacter(step.points, look);
    beards_[size_t(step.hides)]->setVisible(false);
    if (step.shows != kNoBeard) beards_[size_t(step.shows)]->setVisible(true);
}

void MenBarber::MaskAction(int dx, int dy) {
    if (rub_.MaskAction({float(dx), float(dy)})) finishStep();
}

void MenBarber::struck() {
    const ShaveStep& step = kSteps[heldTool_];
    // Each burst takes itself off the layer once its last clipping has fallen.
    if (step.burst) addParticle(this, step.burst, rub_.brushMarker->position(), kBurstZ)->setAutoRemoveOnFinish(true);
    if (step.strikeSound) rub_.rubSound(step.strikeSound, step.guard);
}

void MenBarber::finishStep() {
    const int tool = heldTool_;
    rub_.stopSound();
    rub_.complete();
    playEffect(kStepSound);
    sparkle_->resetSystem();
    overlay()->Appriciations(0);
    // With the tool cleared, further moves and the release of this same touch return early, so the
    // thumbnail is put back once, by nextTools.
    heldTool_ = kNoTool;
    nextTools(tool);
}

void MenBarber::nextTools(int tool) {
    panel_.setState(tool, ToolState::Done);
    panel_.putBack(tool);
    // Counted from the finished step, the panel turns after 1 second and the hint comes after 1.8,
    // or for the razor levelDone runs after 2. The lambda keeps its own copy of the number because
    // heldTool_ is already cleared.
    scheduleOnce(
        [this, tool] {
            panel_.turnPage(kTurns[tool], nullptr);
            if (tool == kRazor) {
                scheduleOnce([this] { levelDone(); }, kLastWait, "LevelDone");
                return;
            }
            scheduleOnce([this] { HandHint(nearPanel(kHintStart)); }, kNextHintWait, "NextHint");
        },
        kNextToolsWait, "NextTools");
}

// ---- touches

bool MenBarber::onTouchBegan() {
    const Vec2 touch = touchPoint();
    rub_.touchBegan(touch);
    const int tool = panel_.pickUp(touch, rub_.brushMarker);
    if (tool < 0) return true;
    heldTool_ = tool;
    // A step let go of halfway goes on where it stopped: the snapshot is taken once a step.
    if (rub_.snapshotDue) {
        rub_.snapshotDue = false;
        visitCharacter();
    }
    if (const char* loop = kSteps[tool].loopSound) rub_.soundHandle = playEffectLooped(loop);
    return true;
}

void MenBarber::onTouchMoved() {
    if (heldTool_ == kNoTool) return;
    const Vec2 touch = touchPoint();
    const Vec2 offset = kPanel[heldTool_].markerOffset;
    panel_.follow(heldTool_, touch);
    rub_.touchMoved(touch, offset);
    MaskAction(int(offset.x), int(offset.y));
}

void MenBarber::onTouchEnded() {
    if (heldTool_ == kNoTool) return;
    const int tool = heldTool_;
    rub_.stopSound();
    TouchMethod(kReleasePause);
    heldTool_ = kNoTool;
    panel_.putBack(tool);
}
