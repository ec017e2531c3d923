/*
 * Runs the strokes of one style as a loop: StepForward shows an arrow, touches move an invisible
 * grip along it, and DoneAction hides the arrow, changes the hair picture and schedules the next
 * StepForward. A hidden arrow takes no trace, so nothing can be drawn between steps. Touch points
 * are converted into the arrow's own space first, so the same path tests serve an arrow at any
 * place or turn.
 */
#include "levels/studio/HairSetup.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace hairstyle;

namespace {
// Far outside the arrow, so a parked grip cannot be touched or meet the path.
constexpr Vec2 kParked{10000, 10000};
constexpr const char* kPieceNames[kPieces] = {"straightPath", "curvePart1", "curvePart2", "curveEnd"};

std::string arrowPicture(int kind) { return "HS_Arrow" + std::to_string(kind) + ".png"; }

std::string hairPicture(int style, int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "HSHair_%d_%d.png", style, stage);
    return name;
}
}  // namespace

bool HairSetup::buildLevel() {
    // A style outside 1 to 6 (the scene made without the choice before it) sets style 1.
    style_ = SelectedHair >= 1 && SelectedHair <= kStyles ? SelectedHair : 1;
    step_ = 1;
    arrowKind_ = kStraight;

    addBackground("HS_BG.jpg");
    body_ = named(createSprite(this, "HS_Body.png", kBodyAt - Vec2{0, float(iWidth)}, kFigureScale), "body");
    hairLayer_ = named(addChild(Layer::create()), "hairLayer");
    hairLayer_->setPosition(kHairLayerAt - Vec2{0, float(iWidth)});
    hairLayer_->setScale(kFigureScale);
    hair_ = named(createSprite(hairLayer_, hairPicture(style_, 1), kHairAt), "hair");

    // The position is provisional: StepForward at the end of the build moves the arrow to the
    // first stroke's place.
    arrow_ = named(createSprite(hairLayer_, arrowPicture(kStraight), {384, 512}), "arrow");
    const Size size = arrow_->contentSize();
    // The texture has the arrow's size and is centred on it, so a point in the arrow's coordinates
    // is also the right place for a stamp in the texture.
    stroke_ = named(arrow_->addChild(RenderTexture::create(int(size.width), int(size.height)), kStrokeZ), "stroke");
    stroke_->setPosition(size.width / 2, size.height / 2);
    marker_ = named(createSprite(arrow_, kMarkerPicture, {}, kMarkerZ), "startMarker");
    marker_->setScale(kMarkerScale, kMarkerScale * BtnX);
    grip_ = named(createSprite(arrow_, kMarkerPicture, {}, kMarkerZ), "grip");
    grip_->setScale(kGripScale);
    grip_->setOpacity(0);
    toStart();
    for (int p = 0; p < kPieces; ++p) {
        Sprite* piece = named(createSprite(arrow_, kStampPicture, kPaths[p].at, kPieceZ), kPieceNames[p]);
        piece->setScale(kPaths[p].scale.x, kPaths[p].scale.y);
        piece->setRotation(kPaths[p].rotation);
        // The pieces are never shown; the tracing code uses just their boxes and, for kCurveEnd,
        // the position.
        piece->setVisible(false);
        pieces_[size_t(p)] = piece;
    }

    StepForward();
    scheduleOnce([this] { overlay()->OneWayHint(kHintFrom, kHintTo, 0, kHintDuration, 0); }, kHintDelay, "Hint");
    return true;
}

std::vector<const Node*> HairSetup::touchables() const {
    if (!arrow_->isVisible()) return {};
    return {marker_};
}

void HairSetup::StepForward() {
    const auto strokes = kStrokes[style_ - 1];
    // Steps count from 1. Past the last stroke (step 7 of style 6, which has 6) nothing is shown
    // and the arrow stays hidden.
    if (step_ < 1 || step_ > int(strokes.size())) return;
    const Stroke& s = strokes[size_t(step_ - 1)];
    EnableArrow(s.kind, s.at, s.rotation);
}

void HairSetup::EnableArrow(int kind, Vec2 position, float rotation) {
    arrowKind_ = kind;
    // Both arrow pictures have one size, so the start points are the same from either.
    arrow_->setPicture(arrowPicture(kind));
    // Has to follow the change of arrowKind_ and of the picture, because it reads both.
    toStart();
    arrow_->setPosition(position);
    arrow_->setRotation(rotation);
    arrow_->setVisible(true);
}

void HairSetup::toStart() {
    const Size size = arrow_->contentSize();
    // For a 202 by 281 picture the curved kind puts the grip at (111, 256) and the marker at (124,
    // 236); the straight kind puts both at (101, 281).
    const StartPoints start = startPoints(arrowKind_, {size.width, size.height});
    grip_->setPosition(start.grip);
    marker_->setPosition(start.marker);
}

void HairSetup::storeTouch() { arrowTouch_ = arrow_->convertToNodeSpace(touchLocation()); }

// Grip and pieces are all children of the arrow, so their boxes share one coordinate space and
// compare directly.
bool HairSetup::gripTouches(Piece p) const { return grip_->boundingBox().intersects(pieces_[p]->boundingBox()); }

bool HairSetup::onTouchBegan() {
    storeTouch();
    // Set even when the touch misses the grip, so that a stroke starts at the finger and not where
    // an earlier one stopped.
    lastDrawn_ = arrowTouch_;
    if (arrow_->isVisible() && grip_->boundingBox().contains(arrowTouch_)) {
        tracing_ = true;
        playEffect(kToolClick);
    }
    return true;
}

void HairSetup::onTouchMoved() {
    if (!arrow_->isVisible()) return;
    storeTouch();
    if (!tracing_) return;
    // The grip is tested where the previous drag left it: one large step off the path still draws.
    const bool onPath = arrowKind_ == kStraight ? gripTouches(kStraightPath)
                                                : gripTouches(kCurvePart1) || gripTouches(kCurvePart2);
    // Leaving the path clears tracing_, so the rest of the drag is ignored until a new touch
    // begins on the grip.
    if (onPath)
        DrawStart();
    else
        DrawEnd();
}

void HairSetup::onTouchEnded() {
    // A finished step has already hidden the arrow and cleared tracing_, so lifting the finger
    // afterwards does not bring the parked grip back.
    if (arrow_->isVisible() && tracing_) DrawEnd();
}

void HairSetup::DrawStart() {
    // Moves arrive far more often than the sound should start; the flag lets it start at most once
    // per kStrokeSoundEvery.
    if (!strokeSoundPlaying_) {
        strokeSoundPlaying_ = true;
        strokeSoundId_ = playEffect(kStrokeSound);
        scheduleOnce([this] { strokeSoundPlaying_ = false; }, kStrokeSoundEvery, "StrokeSound");
    }
    const Vec2 from = lastDrawn_, to = arrowTouch_;
    const float d = (to - from).length();
    if (d > 0) {
        // One stamp per unit of the way from the last point drawn to, so that a quick finger leaves
        // an unbroken stroke.
        const int n = int(std::ceil(d));
        Random& random = Engine::get().random();
        auto stamp = Sprite::create(kStampPicture);
        stamp->setScale(kStampScale);
        stroke_->begin();
        // A move of (3, 4) has length 5 and gives 5 stamps, one unit apart; a length of 2.3 gives
        // 3. Counting from 1 leaves out the point already reached and puts the last stamp exactly
        // at the finger.
        for (int k = 1; k <= n; ++k) {
            stamp->setPosition(from + (to - from) * (float(k) / float(n)));
            stamp->setRotation(float(random.range(0, 360)));
            stroke_->drawNode(*stamp);
        }
        stroke_->end();
        stamps_ += n;
        grip_->setPosition(to);
    }
    lastDrawn_ = to;
    // Tested after the grip has moved to the finger. A straight stroke runs down the arrow's own
    // y, so the limit holds however the arrow is turned.
    const bool atEnd = arrowKind_ == kStraight ? grip_->position().y < kStraightEndY
                                               : grip_->boundingBox().contains(pieces_[kCurveEnd]->position());
    if (atEnd) DoneAction();
}

void HairSetup::wipeStroke() {
    stroke_->clear(0, 0, 0, 0);
    stamps_ = 0;
}

void HairSetup::DrawEnd() {
    wipeStroke();
    tracing_ = false;
    toStart();
}

void HairSetup::showStage(int stage) {
    // Stage 0 means that the picture stays.
    if (stage > 0) hair_->setPicture(hairPicture(style_, stage));
}

void HairSetup::DoneAction() {
    overlay()->HideHint();
    if (Audio* audio = Engine::get().audio()) audio->stopEffect(strokeSoundId_);
    overlay()->Appriciations(0);
    wipeStroke();
    tracing_ = false;
    grip_->setPosition(kParked);
    overlay()->ResetParticle(false, kStepSparkle, 0);
    arrow_->setVisible(false);

    // The finished step is kept apart from step_, which already names the next one. In style 6, s
    // = 5 is below 6 and schedules the sixth arrow; s = 6 schedules completion instead.
    const int s = step_;
    step_ = s + 1;
    showStage(stageAfter(style_, s));
    if (s < stepCount(style_)) {
        scheduleOnce([this] { StepForward(); }, kNextArrowDelay, "StepForward");
    } else {
        scheduleOnce(
            [this] {
                complete_ = true;
                levelDone();
            },
            kCompleteDelay, "Complete");
    }
}
