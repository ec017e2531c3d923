#include "levels/studio/NailArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace nailart;

namespace {
std::string numbered(const char* name, int n) { return name + std::to_string(n); }

int randomBetween(int lo, int hi) { return Engine::get().random().range(lo, hi); }

// A render texture of `size` centred at `at`, the way the level's full-window pictures lie.
std::unique_ptr<RenderTexture> windowTexture(Size size, Vec2 at) {
    auto texture = RenderTexture::create(int(size.width), int(size.height));
    texture->setPosition(at);
    return texture;
}
}  // namespace

const Variant& NailArt::variant() const { return isHandView ? kHand : kFoot; }

bool NailArt::buildLevel() {
    // The background is stretched as the screen fit will leave it before the hand picture, which
    // holds a copy of it, is drawn.
    addBackground("MR_BG.jpg")->setScaleY(fit().backgroundScaleY);
    buildButtons();
    buildLimb();
    buildPanels();
    const Variant& v = variant();
    for (int i = 0; i < kNails; ++i) {
        sparkles_[i] = named(addParticle(this, "LevelSparcle.plist", v.sparkles[i], kSparkleZ), numbered("sparkle", i + 1));
        sparkles_[i]->setScale(v.sparkleScale);
        sparkles_[i]->stopSystem();
    }
    showStep();
    return true;
}

void NailArt::buildButtons() {
    // The buttons keep their places against the overlay's row of Menu and Next (885 + iWidth / 1.7,
    // or 885 + iWidthX on the tall frame). Lifting them by iWidth / 1.7 + iWidthX on the tall frame
    // would put the share button under Menu there.
    const float lift = overlay()->menuButton()->position().y - kNextAt.y;
    share_ = named(createSprite(this, "Btnshare.png", kShareAt + Vec2{0, lift}, kButtonZ), "share");
    previous_ = named(createSprite(this, "Btnnext.png", kPreviousAt + Vec2{0, lift}, kButtonZ), "previousArrow");
    next_ = named(createSprite(this, "Btnnext.png", kNextAt + Vec2{0, lift}, kButtonZ), "nextArrow");
    done_ = named(createSprite(this, "Done_btn.png", kDoneAt + Vec2{0, lift}, kButtonZ), "done");
}

Sprite* NailArt::addOnNail(const std::string& picture, const NailPlace& place, int z, const std::string& name) {
    Sprite* sprite = named(createSprite(this, picture, place.at, z), name);
    sprite->setRotation(place.rotation);
    sprite->setScale(place.scale);
    return sprite;
}

void NailArt::buildLimb() {
    const Variant& v = variant();
    for (int i = 0; i < kNails; ++i) {
        masks_[i] = addOnNail(v.white(v.startMaskShape), v.nails[i], kMaskZ, numbered("mask", i + 1));
        masks_[i]->setBlendFunc(BlendFunc::eraser());
    }
    shadow_ = named(createSprite(this, v.shadow, v.shadowAt), "shadow");
    limb_ = named(createSprite(this, v.limb, v.limbAt), "limb");
    for (int i = 0; i < kNails; ++i) {
        nails_[i] = addOnNail(v.white(v.startNailShape), v.nails[i], kLimbZ, numbered("nail", i + 1));
        nails_[i]->setColor(kBaseColour);
    }
    setNailColor(kStartColourNumber);
    VisitAll();
    for (int i = 0; i < kNails; ++i) {
        patterns_[i] = addOnNail(v.pattern(v.startPattern), v.patterns[i], kDecorZ, numbered("pattern", i + 1));
        patterns_[i]->setVisible(false);
    }
    for (int i = 0; i < kNails; ++i)
        glitter_[i] = addOnNail(v.glitter(v.startNailShape), v.nails[i], kDecorZ, numbered("glitter", i + 1));
    flushTextures();
    handPicture_ = named(addChild(windowTexture(kPaintSize, kPaintAt), kDecorZ), "handPicture");
    drawHandPicture();
}

// The background, the shadow and the limb with the masks cutting the nails' holes out of them.
void NailArt::drawHandPicture() {
    handPicture_->clear(0, 0, 0, 0);
    atLayerScale([this] {
        handPicture_->begin();
        handPicture_->drawNode(*background());
        handPicture_->drawNode(*shadow_);
        handPicture_->drawNode(*limb_);
        for (Sprite* mask : masks_) handPicture_->drawNode(*mask);
        handPicture_->end();
    });
}

void NailArt::buildPanels() {
    // Lowered by iWidth on the usual frames and, on the tall one, by as much as keeps the items where
    // they are on the usual screens (there the rule's extra drop of 1.4 x iWidthX would leave them
    // below the screen's edge).
    const float drop = PanelDrop(kUsualDrop, kItemY, screenFit());
    Sprite* strip = named(createSprite(this, "spa_panel.png", {384, kStripY - drop}, kPanelZ), "panelStrip");
    strip->setScale(isIphoneX ? 1.0f : 0.0f);

    for (const PanelRow& row : kPanels) {
        auto view = ScrollView::create();
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setContentSize({768, kPanelHeight});
        view->setInnerContainerSize({768 * row.innerWidths, kPanelHeight});
        view->setBounceEnabled(false);
        view->setTouchEnabled(true);
        // The layer's own listener hears every touch too, so a stroke may start on a panel.
        view->setSwallowTouches(false);
        ScrollView* panel = named(addChild(std::move(view), kPanelZ), row.name);
        panel->setPosition(0, row.restY - drop);
        for (int n = 1; n <= row.items; ++n) {
            auto button = Button::create(row.item(n));
            button->setContentSize(kItemSize);
            button->setZoomOnPress(false);
            button->setSwallowTouches(false);
            const Step step = row.step;
            button->setCallback([this, step](Button* sender, Button::TouchEventType type) {
                if (step == kShapeStep) SelectShape(sender, type);
                else if (step == kColourStep) SelectItem(sender, type);
                else SelectPattern(sender, type);
            });
            Button* item = named(panel->addChild(std::move(button), 0, n), numbered(row.itemName, n));
            item->setPosition(kItemFirstX + kItemStep * float(n - 1), kItemY);
        }
        // A small show of the scrolling.
        panel->runAction(Sequence::create(CallFunc::create([panel] { panel->scrollToRight(kShowScrollRight, false); }),
                                          DelayTime::create(kShowScrollPause),
                                          CallFunc::create([panel] { panel->scrollToLeft(kShowScrollLeft, false); })));
        panels_[row.step - 1] = panel;
    }
    panelOf(kShapeStep)->runAction(
        Sequence::create(DelayTime::create(kFirstPanelDelay), MoveBy::create(kPanelMove, {0, kPanelSlide})));
}

void NailArt::setNailColor(int number) {
    if (number >= 1 && number <= kColours) currentColour_ = kColourTable[number];
}

void NailArt::VisitAll() {
    std::unique_ptr<RenderTexture> older;
    if (paintLayer_) {
        flushTextures();
        older = windowTexture(kPaintSize, kPaintAt);
        atLayerScale([&] {
            older->begin();
            older->drawNode(*paintLayer_);
            older->end();
        });
        paintLayer_->removeFromParent();
    }
    paintLayer_ = named(addChild(isIphoneX ? windowTexture(kTallPaintSize, kTallPaintAt) : windowTexture(kPaintSize, kPaintAt),
                                 kLimbZ),
                        "paintLayer");
    atLayerScale([&] {
        paintLayer_->begin();
        for (Sprite* nail : nails_) paintLayer_->drawNode(*nail);
        if (older) paintLayer_->drawNode(*older);
        paintLayer_->end();
    });
    for (Sprite* nail : nails_) nail->setColor(currentColour_);
}

void NailArt::SelectShape(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    playEffect(kToolClick);
    pressPulse(sender);
    const int n = sender->tag();
    const Variant& v = variant();
    paintLayer_->clear(0, 0, 0, 0);
    for (int i = 0; i < kNails; ++i) {
        masks_[i]->setPicture(v.white(n));
        masks_[i]->setBlendFunc(BlendFunc::eraser());
        nails_[i]->setPicture(v.white(n));
        nails_[i]->setColor(kBaseColour);
        glitter_[i]->setPicture(v.glitter(n));
        patterns_[i]->setVisible(false);
    }
    drawHandPicture();
    restartSparkles();
}

void NailArt::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    playEffect(kToolClick);
    pressPulse(sender);
    if (!colourHintShown_) {
        colourHintShown_ = true;
        const Variant& v = variant();
        overlay()->OneWayHint(v.hintFrom, v.hintTo, 0, kHintDuration, 0);
    }
    setNailColor(colourOfBottle(sender->tag()));
    VisitAll();
}

void NailArt::SelectPattern(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    playEffect(kToolClick);
    pressPulse(sender);
    const Variant& v = variant();
    for (Sprite* pattern : patterns_) {
        pattern->setPicture(v.pattern(sender->tag()));
        pattern->setVisible(true);
    }
    restartSparkles();
}

void NailArt::restartSparkles() {
    playEffect(numbered("Sparkle ", randomBetween(1, kSparkleSounds)) + ".mp3");
    for (ParticleSystem* sparkle : sparkles_) sparkle->resetSystem();
}

bool NailArt::onTouchBegan() {
    dragTo_ = touchLocation();
    if (hit(previous_)) {
        turnStep(-1);
    } else if (hit(next_)) {
        turnStep(+1);
    } else if (hit(done_) && !finished_) {
        playEffect(kMenuClick);
        DoneAction();
    } else if (hit(share_)) {
        tapShare();
    }
    return true;
}

void NailArt::onTouchMoved() {
    dragFrom_ = dragTo_;
    dragTo_ = touchLocation();
    paint();
}

// Each drag wipes the paint layer under the finger: as many stamps as whole units it travelled on
// screen (rounded up), all at the finger, none when it did not move.
void NailArt::paint() {
    if (!paintingOn_) return;
    overlay()->HideHint();
    const float d = dragFrom_.distance(dragTo_);
    paintLayer_->begin();
    if (d > 0) {
        const int stamps = int(std::ceil(d));
        for (int k = 0; k < stamps; ++k)
            EraseStamp(*paintLayer_, kBrush, touchPoint(), float(randomBetween(kBrushTurnMin, kBrushTurnMax)));
    }
    paintLayer_->end();
}

// An arrow: the panel of this step goes down, the next one's comes up; the arrows and Done show the
// new step once the arrow's press pulse is over.
void NailArt::turnStep(int by) {
    playEffect(kToolClick);
    TouchMethod(kArrowLock);
    Sprite* arrow = by > 0 ? next_ : previous_;
    arrow->runAction(Sequence::create(pressPulseAction(arrow), CallFunc::create([this] { showStep(); })));
    panelOf(step_)->runAction(MoveBy::create(kPanelMove, {0, -kPanelSlide}));
    step_ += by;
    panelOf(step_)->runAction(
        Sequence::create(DelayTime::create(kNewPanelDelay), MoveBy::create(kPanelMove, {0, kPanelSlide})));
}

// The previous arrow at steps 2 and 3 (mirrored), the next arrow at steps 1 and 2, Done in its place
// at step 3; after Done none of them, and Done shows it was used.
void NailArt::showStep() {
    const bool playing = !finished_;
    if (playing && step_ > kFirstStep) previous_->setScale(-1, 1);
    else previous_->setScale(0);
    next_->setScale(playing && step_ < kLastStep ? 1.0f : 0.0f);
    done_->setScale(playing && step_ == kLastStep ? 1.0f : 0.0f);
    done_->setOpacity(finished_ ? 254 : 255);
}

void NailArt::DoneAction() {
    finished_ = true;
    showStep();
    HintAnimation* hud = overlay();
    hud->menuButton()->setScale(0);
    share_->setScale(1);
    share_->setPositionY(hud->menuButton()->position().y);
    for (ScrollView* panel : panels_) panel->runAction(MoveBy::create(kPanelMove, {0, -kPanelSlide}));
    levelDone();
}

void NailArt::tapShare() {
    // The picture stacks the patterns under the paint layer, unlike the screen.
    std::vector<Node*> picture{background()};
    picture.insert(picture.end(), nails_.begin(), nails_.end());
    picture.insert(picture.end(), patterns_.begin(), patterns_.end());
    picture.push_back(paintLayer_);
    picture.push_back(handPicture_);
    picture.insert(picture.end(), glitter_.begin(), glitter_.end());
    shareFromButton(share_, picture);
}

std::vector<const Node*> NailArt::touchables() const {
    std::vector<const Node*> shown;
    for (const Sprite* button : {previous_, next_, done_, share_})
        if (button->scaleX() != 0) shown.push_back(button);
    // The items the panel shows before it is scrolled.
    ScrollView* panel = panelOf(step_);
    for (Node* item : panel->innerContainer()->children())
        if (item->position().x + kItemSize.width / 2 <= 768) shown.push_back(item);
    return shown;
}
