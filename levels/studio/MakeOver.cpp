/*
 * Runs the makeup panels and the lipstick. Category taps swap the item panel, item taps change a
 * layer of the look and record the number in MaintainedItem, and a delayed ViewComplete tests
 * whether every category has been applied. The lipstick goes from Resting to Held to FlyingBack
 * and round again, and it paints only while held. The visible lips are the lips row with the
 * overlay on top; choosing, painting and saving all have to respect that order.
 */
#include "levels/studio/MakeOver.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/MakeOver2.h"
#include "levels/studio/MakeOverData.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace makeover;

namespace {
// A format with one placeholder ignores the second number, so one helper serves both forms:
// "MOThumb%d%d.png" with 1 and 3 gives MOThumb13.png, "LipstickThumb%d.png" with 2 gives
// LipstickThumb2.png.
std::string numbered(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}
std::string thumbnail(int category, int n) { return numbered("MOThumb%d%d.png", category, n); }
std::string lipstickPicture(int n) { return numbered("LipstickThumb%d.png", n); }
constexpr Vec2 kParked{10000, 10000};
}  // namespace

bool MakeOver::buildLevel() {
    currentCategory_ = 1;
    nextArrow_ = createSprite(this, "Btnnext.png", {kNextArrow.x, topRow(kNextArrow.y)}, kButtonZ);
    nextArrow_->setName("nextarrow");
    addVanity();
    addBride(kMakeOverLook, false);

    lipsMask_ = createSprite(this, "BurnSprite.png", kMakeOverLook[Row::kLips].at, kMaskZ);
    lipsMask_->setName("lipsmask");
    lipsOverlay_ = addChild(RenderTexture::create(int(kWindowWidth), 1024));
    lipsOverlay_->setName("lipsoverlay");
    lipsOverlay_->setPosition(384, 512);
    // The overlay alone shows the lips as the player last saw them: the saved ones, or on a first
    // visit the slot's lipstick. The lips row under it shows nothing until a colour is chosen (the
    // saved lips under the same lips again would thicken their soft edges).
    Sprite* lips = look_[Row::kLips];
    if (HasSavedLips()) WearSavedLips(lips);
    atLayerScale([&] {
        lipsOverlay_->begin();
        lipsOverlay_->drawNode(*lips);
        lipsOverlay_->end();
    });
    // The row can be emptied only now that its picture has been drawn into the overlay.
    lips->setTexture(Texture::makeEmpty());

    addItemPanel(5, [](int n) { return thumbnail(1, n); });
    addStrip();
    Vec2 buttons[kMakeupCategories];
    // Index k of the arrays belongs to category k + 1, since categories and button tags count from
    // 1.
    for (int k = 0; k < kMakeupCategories; ++k) buttons[k] = kMakeup[k].button;
    // The lipstick's button shows the lipstick, and keeps its touches to itself.
    addCategoryPanel(
        kMakeupPanelSize, kMakeupPanelY, false,
        [](int k) { return k == kLipstickCategory ? lipstickPicture(1) : numbered("MOMain%d.png", k); }, buttons,
        kMakeupCategories);
    Button* lipstick = lipstickButton();
    lipstick->setSwallowTouches(false);
    lipstick->setPropagateTouches(false);
    startCategoryShow();

    const Vec2 rest{kLipstickRest.x, bottomRow(kLipstickRest.y)};
    pickUp_ = createSprite(this, lipstickPicture(1), rest);
    pickUp_->setName("pickup");
    pickUp_->setVisible(false);
    // The lipstick in the hand exists for the whole visit and waits off the screen whenever it is
    // not held or flying.
    held_ = createSprite(this, lipstickPicture(1), kParked);
    held_->setName("lipstick");
    held_->setRotation(kHeldRotation);
    hintHand_.attach(*this, kButtonZ);

    scheduleUpdate();
    return true;
}

Button* MakeOver::lipstickButton() const { return static_cast<Button*>(categoryPanel_->getChildByTag(kLipstickCategory)); }

// State changes go through here so that the opacity of pickUp_ keeps in step: 255 at rest, 254
// otherwise, a difference too small to see.
void MakeOver::setLipstick(Lipstick state) {
    lipstick_ = state;
    pickUp_->setOpacity(state == Lipstick::Resting ? 255 : 254);
}

// Refreshed on each update: the category panel is disabled while the lipstick is held or flying,
// so the category cannot be switched in the middle of a stroke.
void MakeOver::update(float) { categoryPanel_->setEnabled(lipstick_ == Lipstick::Resting); }

void MakeOver::MainItemSelect(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int k = sender->tag();
    if (!panelReady() || k == currentCategory_) return;
    playEffect(kToolClick);
    currentCategory_ = k;
    // At rest the lipstick is a sprite of this layer, pickUp_, shown in place of the panel's
    // button. The button is parked meanwhile, or two lipsticks would show; choosing another
    // category swaps them back.
    if (k == kLipstickCategory) {
        lipstickButton()->setPosition(kParked);
        pickUp_->setVisible(true);
        pressPulse(pickUp_);
    } else {
        hintHand_.hide();
        pressPulse(sender);
        lipstickButton()->setPosition(kMakeup[kLipstickCategory - 1].button);
        pickUp_->setVisible(false);
    }
    itemPanel_->swap([k](int n) { return thumbnail(k, n); }, kItemScale);
}

void MakeOver::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    // A thumbnail that still has an action running ignores the tap, so a choice is not made again
    // while the button is moving.
    if (!panelReady() || sender->numberOfRunningActions() != 0) return;
    const int n = sender->tag();
    if (currentCategory_ == kLipstickCategory) chooseLipstick(sender, n);
    else chooseMakeup(sender, currentCategory_, n);
    // The counter gives each check its own timer name ("ViewComplete#1", "ViewComplete#2"), so
    // quick choices do not share one.
    scheduleOnce([this] { ViewComplete(); }, kCheckDelay, "ViewComplete#" + std::to_string(++checks_));
}

void MakeOver::chooseMakeup(Button* sender, int k, int n) {
    // Category 2 with item 3 reads kMakeup[1], shows MOUse23.png and stores 3 in that category's
    // slot.
    const MakeupCategory& category = kMakeup[k - 1];
    pressPulse(sender);
    Sprite* layer = look_[category.layer];
    layer->setPicture(numbered("MOUse%d%d.png", k, n));
    layer->setVisible(true);
    setMark(layer, Mark::Applied);
    MaintainedItem[category.slot] = n;
    overlay()->Appriciations(kPraiseDelay);
    for (Vec2 at : category.sparkles) {
        playEffect("Sparkle 1.mp3");
        addParticle(this, "sucessParticles.plist", at, kEffectZ);
    }
}

void MakeOver::chooseLipstick(Button* sender, int n) {
    pressPulse(sender);
    hintHand_.show(kLipstickHint, {kHintStand.x, bottomRow(kHintStand.y)});
    // Has to come before the row takes the new picture, or the colour painted so far would be
    // lost. Afterwards the overlay hides the new colour until the lipstick uncovers it.
    bakeLips();
    Sprite* lips = look_[Row::kLips];
    lips->setPicture(numbered("MOUse5%d.png", n));
    lips->setVisible(true);
    setMark(lips, Mark::Applied);
    // The resting sprite, the one in the hand and the panel's button stand for the same lipstick,
    // so all three take the colour together.
    for (Sprite* s : {pickUp_, held_}) s->setPicture(lipstickPicture(n));
    lipstickButton()->setPictures(lipstickPicture(n));
    MaintainedItem[kMakeup[kLipstickCategory - 1].slot] = n;
    playEffect("Sparkle 3.mp3");
    addParticle(this, "sucessParticles.plist", pickUp_->position(), kEffectZ);
}

void MakeOver::bakeLips() {
    // The overlay becomes what the player sees now, the lips row with the overlay over it, so that
    // the row under it can take the new colour. It is cleared first: the overlay drawn over itself
    // again would thicken every soft edge and shine of the lips at each new colour.
    auto copy = RenderTexture::create(int(kWindowWidth), 1024);
    copy->setPosition(384, 512);
    atLayerScale([&] {
        copy->begin();
        copy->drawNode(*lipsOverlay_);
        copy->end();
        lipsOverlay_->beginWithClear(0, 0, 0, 0);
        // Row first, copy second, the same order as on the screen: where the old overlay was
        // erased the row's colour stays, elsewhere the old lips cover it.
        lipsOverlay_->drawNode(*look_[Row::kLips]);
        lipsOverlay_->drawNode(*copy);
        lipsOverlay_->end();
    });
}

void MakeOver::ViewComplete() {
    // One category not yet applied ends the check. After a pass the first category's layer is
    // marked Passed, so later checks stop there, until a new choice in that category marks it
    // Applied again.
    for (const MakeupCategory& category : kMakeup)
        if (mark(look_[category.layer]) != Mark::Applied) return;
    passCompletion(nextArrow_);
    setMark(look_[kMakeup[0].layer], Mark::Passed);
}

bool MakeOver::onTouchBegan() {
    const Vec2 p = touchPoint();
    lastDrag_ = convertToWorldSpace(p);
    // The rest point matches the lipstick's place only when the category panel is scrolled far
    // enough to the left, so a touch there counts only then.
    const bool lipstickInReach = currentCategory_ == kLipstickCategory &&
                                 categoryPanel_->innerContainerPosition().x <= kLipstickPanelX;
    // The Resting test keeps a lipstick that is flying back from being caught. pickUp_ may be
    // hidden at this point; its box still marks where the lipstick lies.
    if (lipstick_ == Lipstick::Resting && lipstickInReach && pickUp_->boundingBox().contains(p)) {
        pickUpLipstick();
    } else if (!leaving_ && nextArrow_->boundingBox().contains(p)) {
        leave();
    }
    return true;
}

void MakeOver::pickUpLipstick() {
    hintHand_.hide();
    playEffect(kMenuClick);
    setLipstick(Lipstick::Held);
    pickUp_->setVisible(false);
    lipstickButton()->setPosition(kParked);
    held_->setPosition(touchPoint() + kPickUpOffset);
}

void MakeOver::onTouchMoved() {
    const Vec2 screen = convertToWorldSpace(touchPoint());
    if (currentCategory_ == kLipstickCategory && lipstick_ == Lipstick::Held) {
        // The distance is measured in screen units, hence the conversion of both points. A move of
        // (3, 4) gives 5 stamps and no movement gives none, so a longer move erases more strongly
        // at its end.
        const float d = std::hypot(screen.x - lastDrag_.x, screen.y - lastDrag_.y);
        held_->setPosition(touchPoint() + kPaintOffset);
        paintStroke(int(std::ceil(d)));
    }
    lastDrag_ = screen;
}

void MakeOver::onTouchEnded() {
    if (lipstick_ == Lipstick::Held) putLipstickBack();
}

void MakeOver::putLipstickBack() {
    setLipstick(Lipstick::FlyingBack);
    TouchMethod(kPutBackSeconds);
    // The state returns to Resting only when the flight has ended, which also lets update enable
    // the panel again. The button then takes the lipstick's place in the panel, while pickUp_
    // stays hidden until the category is chosen anew.
    held_->runAction(Sequence::create(MoveTo::create(kPutBackSeconds, pickUp_->position()), CallFunc::create([this] {
                                          held_->setPosition(kParked);
                                          setLipstick(Lipstick::Resting);
                                          lipstickButton()->setPosition(kMakeup[kLipstickCategory - 1].button);
                                      })));
}

void MakeOver::leave() {
    playEffect(kMenuClick);
    // Blocks a second press of the arrow, which would save the lips and schedule the scene change
    // again.
    leaving_ = true;
    nextArrow_->setOpacity(254);
    Masking();
    // Masking has just scheduled saveFinalLips, which works on this scene's nodes, so
    // kLipsReloadDelay has to run out before kLeaveDelay does.
    scheduleOnce([this] { changeScene(LevelScene::createScene<MakeOver2>(level())); }, kLeaveDelay, "ToMakeOver2");
}

void MakeOver::Masking() {
    // The lips as the player sees them, the whole window at full height.
    flushTextures();
    auto capture = RenderTexture::create(int(kWindowWidth), 1024);
    capture->setPosition(384, 512);
    atLayerScale([&] {
        capture->begin();
        capture->drawNode(*look_[Row::kLips]);
        capture->drawNode(*lipsOverlay_);
        capture->end();
    });
    // When the capture cannot be written no cut is scheduled, and a lips file saved earlier stays
    // as it is.
    if (!capture->saveToFile(kLipsCapture)) return;
    scheduleOnce([this] { saveFinalLips(); }, kLipsReloadDelay, "SaveFinalLips");
}

void MakeOver::saveFinalLips() {
    auto captured = Sprite::create(kLipsCapture);
    // A capture that cannot be read back leaves the lips saved before as they are.
    if (captured->texture()->empty()) return;
    captured->setPosition(lipsMask_->position());
    std::unique_ptr<Sprite> cut;
    atLayerScale([&] { cut = maskedSpriteWithSprite(*captured, *lipsMask_, 0, 0); });
    flushTextures();
    // The target has the size of the cut and the cut is centred in it, so the file holds exactly
    // the mask's area. Drawing it also applies the sprite's vertical flip to the pixels
    // themselves.
    const Size size = cut->contentSize();
    auto file = RenderTexture::create(int(size.width), int(size.height));
    cut->setPosition(size.width / 2, size.height / 2);
    file->begin();
    file->drawNode(*cut);
    file->end();
    file->saveToFile(kFinalLipFile);
}

void MakeOver::paintStroke(int stamps) {
    // The stamps erase the overlay under the lipstick's tip, all at the same point.
    const Vec2 tip = touchPoint() + kStampOffset;
    Random& random = Engine::get().random();
    lipsOverlay_->begin();
    for (int i = 0; i < stamps; ++i) {
        auto stamp = Sprite::create("Paint_brush2.png");
        stamp->setPosition(tip);
        stamp->setScale(kStampScale);
        // The stamp adds no colour; it multiplies what is in the overlay by one minus its own
        // alpha. Alpha 1 clears a pixel, alpha 0.25 leaves three quarters of it.
        stamp->setBlendFunc({blend::kZero, blend::kOneMinusSrcAlpha});
        stamp->setRotation(float(random.range(kStampTurnMin, kStampTurnMax)));
        lipsOverlay_->drawNode(*stamp);
        ++stampsDrawn_;
    }
    lipsOverlay_->end();
}

std::unique_ptr<Sprite> maskedSpriteWithSprite(Sprite& textured, Sprite& mask, float x, float y) {
    const Size t = textured.contentSize(), m = mask.contentSize();
    const Vec2 maskAt = mask.position();
    // Moves the textured sprite so that the point under the mask's centre lands at the target's
    // centre, taking its lower left corner to lie at the origin. With widths 768 and 200 and the
    // mask at x = 300, its centre goes to 384 - 300 + 100 = 184, so its column 300 falls on column
    // 100. A positive x moves the picture left, a positive y moves it up.
    textured.setPosition(t.width / 2 - maskAt.x + m.width / 2 - x, t.height / 2 - maskAt.y + m.height / 2 + y);
    mask.setPosition(m.width / 2, m.height / 2);
    auto target = RenderTexture::create(int(m.width), int(m.height));
    const BlendFunc maskBlend = mask.blendFunc();
    const Filter maskFilter = mask.filter();
    // One and zero copy the mask's pixels, alpha included, without mixing them with the target.
    mask.setBlendFunc({blend::kOne, blend::kZero});
    mask.setFilter(Filter::Nearest);
    // Each pixel is multiplied by the alpha already in the target, and the mask's own colour is
    // dropped. Mask alpha 1 keeps the pixel, 0.5 halves it, 0 empties it. This is why the mask
    // must be drawn first.
    textured.setBlendFunc({blend::kDstAlpha, blend::kZero});
    textured.setVisible(true);
    target->begin();
    target->drawNode(mask);
    target->drawNode(textured);
    target->end();
    // Unlike the mask, the textured sprite is not restored: it stays hidden, moved and with the
    // changed blend. The caller here drops it after the cut.
    textured.setVisible(false);
    // The mask goes back as it was, so that it can cut again.
    mask.setPosition(maskAt);
    mask.setBlendFunc(maskBlend);
    mask.setFilter(maskFilter);
    auto result = Sprite::createWithRenderTexture(*target);
    // A render texture's rows run from the bottom up, so the sprite is flipped to stand upright.
    result->setFlippedY(true);
    return result;
}
