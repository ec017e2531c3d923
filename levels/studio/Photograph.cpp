/*
 * Runs the photo scene: the player picks a background, places movable objects, brings in the bride
 * and groom, takes a picture, then frames and shares it. The nodes are built up front, most of
 * them hidden, and the tap handlers switch them on and off. A touch is offered first to the placed
 * objects and object buttons, then to the visible main buttons; selected_ is the dragged object's
 * index in placed_, or -1 between drags. Done freezes the objects and shows the couple, the back
 * arrow undoes that, and the camera draws the picture and schedules the framed view.
 */
#include "levels/studio/Photograph.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AdHelper.h"
#include "app/Globals.h"
#include "app/Progress.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/DressupGirlData.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace photograph;

namespace {
// The tag of a button's press pulse, so that a new pulse can replace one still running.
constexpr int kPulseTag = 5600;

// The format must hold exactly one %d: "x%d.png" with 12 gives "x12.png". The buffer has room for
// 63 characters and the closing zero; snprintf cuts off the rest of a longer name.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// How far the bride is lowered: 0.3 iWidth, or 0.8 iWidthX on the tall frame (in double precision,
// then a float).
float brideDrop() { return isIphoneX ? float(kTallDrop * double(iWidthX)) : float(kUsualDrop * double(iWidth)); }
}  // namespace

// The order matters: showObjectButtons and the panels' callbacks work on stored node pointers, so
// each node has to exist before the step that uses it. Buttons that belong to a later stage are
// created here too, but stay invisible until a handler shows them.
bool Photograph::buildLevel() {
    mode_ = kFree;
    selected_ = -1;

    Sprite* menu = overlay()->menuButton();
    menu->setPositionY(kButtonRowY);
    overlay()->nextButton()->setPosition(kNextX, isIphoneX ? kTallNextBaseY + float(iWidthX) : kButtonRowY);

    flash_ = named(createSprite(this, "PG_White.jpg", kFlash, kFlashZ), "flash");
    flash_->setScale(kFlashScale);
    flash_->setOpacity(0);
    close_ = named(createSprite(this, "BtnClose.png", kClose, kButtonZ), "close");
    close_->setScale(kCloseScale);
    close_->setVisible(false);
    share_ = named(createSprite(this, "Btnshare.png", kShare, kButtonZ), "share");
    share_->setVisible(false);
    doneButton_ = named(createSprite(this, "Done_btn.png", kDone, kButtonZ), "done");
    doneButton_->setVisible(false);
    backArrow_ = named(createSprite(this, "Btnnext.png", kBackArrow, kButtonZ), "backarrow");
    backArrow_->setFlippedX(true);
    backArrow_->setVisible(false);
    camera_ = named(createSprite(this, "Photo.png", kCamera, kButtonZ), "camera");
    camera_->setVisible(false);
    addBackground(numbered(kBackgroundPicture, 1));

    CreateCharacter();
    buildCover();
    buildMainButtons();
    for (int k = 1; k <= kObjectKinds; ++k) {
        // Kinds count from 1 in the picture names and from 0 in the arrays, so kind 1 uses slot 0.
        Sprite* button = createSprite(this, numbered(kObjectPicture, k), kObjectButtons[k - 1], kMainButtonZ);
        objectButtons_[k - 1] = named(button, "objectbutton" + std::to_string(k));
    }
    showObjectButtons(false);
    buildPanels();
    return true;
}

// Body and head are separate nodes, so both are lowered by the same brideDrop(); otherwise the
// head would part from the body. The couple stays hidden until Done.
void Photograph::CreateCharacter() {
    bride_ = BuildBrideDressed(this);
    bride_.body->setPosition(kBodyX, -brideDrop());
    bride_.head->setPosition(kHeadX, kHeadBaseY - brideDrop());
    groom_ = BuildGroomDressed(this);
    groom_.layer->setPosition(kGroom);
    showCouple(false);
}

void Photograph::buildCover() {
    // The cover's own picture is never seen; its children are. They sit at the cover's centre, so
    // that the framed photo is centred on the window whatever the size of "Black.png".
    cover_ = named(createSprite(this, "Black.png", {384, 512}, kCoverZ), "cover");
    cover_->setOpacity(0);
    cover_->setVisible(false);
    // Children are placed in the cover's own coordinates, where half its content size is the
    // centre: a cover of 200 by 100 would give {100, 50}.
    const Vec2 centre{cover_->contentSize().width / 2, cover_->contentSize().height / 2};
    named(createSprite(cover_, "Black.png", centre, kBackdropZ), "backdrop")->setScale(3);
    framePicture_ = named(createSprite(cover_, numbered(kFramePicture, 1), centre, kFrameZ), "frame");
}

void Photograph::buildMainButtons() {
    auto slideIn = [this](const SlidingButton& b, const char* name) {
        Sprite* button = named(createSprite(this, b.picture, b.start, kMainButtonZ), name);
        // MoveBy is relative, so a button comes to rest at start.x + kMainSlide; changing a start
        // position moves its resting place too.
        button->runAction(Sequence::create(DelayTime::create(b.wait), MoveBy::create(kMainSlideSeconds, {kMainSlide, 0})));
        return button;
    };
    backgroundsButton_ = slideIn(kBackgroundsButton, "backgrounds");
    objectsButton_ = slideIn(kObjectsButton, "objects");
}

void Photograph::buildPanels() {
    auto onItem = [this](Button* sender, Button::TouchEventType type) { SelectItem(sender, type); };
    panel_ = ThumbnailPanel::create(this, kBackgroundsPanel, kScrollZ,
                                    [](int n) { return numbered(kBackgroundThumb, n); }, onItem);
    named(panel_, "backgroundpanel")->setTouchEnabled(true);
    strip_ = ThumbnailPanel::create(this, kFramesStrip, kScrollZ, [](int n) { return numbered(kFramePicture, n); },
                                    onItem);
    named(strip_, "framestrip")->setTouchEnabled(true);
    // The strip is put at its right end ahead of time, so that the slow scroll to the left in
    // showFramedView has the whole row to run past.
    strip_->scheduleOnce([this] { strip_->scrollToRight(kQuickScroll, false); }, kStripFirstScrollWait, "ToRightEnd");
}

// ---- touches

bool Photograph::tapped(const Node* node) const { return node->isVisible() && hit(node); }

bool Photograph::onTouchBegan() {
    // Objects come before buttons, so one lying over a button can still be picked up and the
    // button under it does not react. With the couple shown this step is skipped: a touch can then
    // neither move nor add an object, and the arrangement stays as it was at Done.
    if (mode_ != kCoupleShown && (pickObject() || addObject())) return true;
    if (tapped(backArrow_)) {
        tapBackArrow();
    } else if (tapped(doneButton_)) {
        tapDone();
    } else if (tapped(backgroundsButton_)) {
        tapBackgrounds();
    } else if (tapped(objectsButton_)) {
        tapObjects();
    } else if (tapped(camera_)) {
        takePhoto();
    } else if (tapped(share_)) {
        tapShare();
    }
    return true;
}

bool Photograph::pickObject() {
    // Where objects overlap, the one added first is picked up.
    for (size_t i = 0; i < placed_.size(); ++i) {
        if (!hit(placed_[i])) continue;
        playEffect(kToolClick);
        HideAll(true);
        selected_ = int(i);
        return true;
    }
    return false;
}

// A new object starts under the finger and is selected at once, so the touch that made it goes on
// as its drag, without a second tap.
bool Photograph::addObject() {
    for (int k = 1; k <= kObjectKinds; ++k) {
        Sprite* button = objectButtons_[k - 1];
        if (!hit(button)) continue;
        playEffect(kToolClick);
        pulse(button, {kObjectButtonScale, kObjectButtonScale});
        HideAll(true);
        Sprite* object = createSprite(this, numbered(kObjectPicture, k), touchPoint(), kObjectZ);
        // objectsMade_ only counts up, so names stay unique after a removal: with object1 to
        // object3 placed and object2 removed, the next is object4, although placed_ then holds
        // three again.
        placed_.push_back(named(object, "object" + std::to_string(++objectsMade_)));
        selected_ = int(placed_.size()) - 1;
        return true;
    }
    return false;
}

void Photograph::onTouchMoved() {
    // The object is set to the finger's position, not moved by the finger's travel, so one grabbed
    // near its edge jumps under the finger on the first move.
    if (selected_ >= 0) placed_[size_t(selected_)]->setPosition(touchPoint());
}

void Photograph::onTouchEnded() {
    if (selected_ < 0) return;
    // What counts below is whether the object's bounding box covers the point kClose, not where
    // the finger is, so a large object can be dropped there with the finger still some way off.
    Sprite* object = placed_[size_t(selected_)];
    // Let go over the close button's place, the object goes.
    if (object->boundingBox().contains(kClose)) {
        // Later entries move down a place: of indices 0, 1 and 2, erasing 1 turns the old 2 into
        // 1. An index kept across this would name another object, or none, so selected_ is reset
        // below.
        placed_.erase(placed_.begin() + selected_);
        object->removeFromParent();
    }
    doneButton_->setVisible(true);
    selected_ = -1;
    HideAll(false);
}

// Clears the screen for a drag, leaving the close button as the drop target, and brings the
// controls back afterwards. It changes visibility only. Whether the row of object buttons is open
// is kept in their scale, so the call with false does not open a closed row.
void Photograph::HideAll(bool hide) {
    for (Node* node : {static_cast<Node*>(backgroundsButton_), static_cast<Node*>(objectsButton_),
                       static_cast<Node*>(doneButton_), static_cast<Node*>(overlay())})
        node->setVisible(!hide);
    for (Sprite* button : objectButtons_) button->setVisible(!hide);
    close_->setVisible(hide);
}

// Shared start of the main button handlers. With thenHide the button goes only after its pulse has
// played, so the handler must not hide it itself, or the pulse would not be seen.
void Photograph::press(Mode mode, Sprite* button, bool thenHide) {
    mode_ = mode;
    playEffect(kToolClick);
    if (thenHide) button->runAction(Sequence::create(pressPulseAction(button), Hide::create()));
    else pulse(button, {1, 1});
    TouchMethod(kButtonGuard);
}

void Photograph::tapBackArrow() {
    press(kFree, backArrow_, true);
    backgroundsButton_->setVisible(true);
    objectsButton_->setVisible(true);
    doneButton_->setVisible(true);
    camera_->setVisible(false);
    showCouple(false);
}

// Everything used for arranging is closed or hidden before the couple appears. The mode set here
// is what makes onTouchBegan leave the objects alone until the back arrow sets kFree.
void Photograph::tapDone() {
    press(kCoupleShown, doneButton_, true);
    showObjectButtons(false);
    if (panelOpen_) closePanel();
    backgroundsButton_->setVisible(false);
    objectsButton_->setVisible(false);
    backArrow_->setVisible(true);
    camera_->setVisible(true);
    showCouple(true);
}

// The panel and the row of object buttons are never opened together: this handler closes the row
// before it toggles the panel, and tapObjects closes the panel before it toggles the row.
void Photograph::tapBackgrounds() {
    press(kBackgroundsTapped, backgroundsButton_, false);
    showObjectButtons(false);
    if (panelOpen_) closePanel();
    else openPanel();
}

void Photograph::tapObjects() {
    press(kObjectsTapped, objectsButton_, false);
    if (panelOpen_) closePanel();
    showObjectButtons(!objectButtonsShown_);
}

void Photograph::showObjectButtons(bool shown) {
    objectButtonsShown_ = shown;
    for (Sprite* button : objectButtons_) {
        // A pulse still running would go on writing the scale and could bring a closed button back
        // into view, so it is stopped before the scale is set.
        button->stopActionByTag(kPulseTag);
        button->setScale(shown ? kObjectButtonScale : 0);
    }
}

void Photograph::openPanel() {
    panelOpen_ = true;
    const Vec2 open = kBackgroundsPanel.start - Vec2{kBackgroundsPanel.slide, 0};
    // It comes in showing its top and then scrolls down to background 1.
    panel_->scrollToTop(kQuickScroll, false);
    // The target is absolute, so the panel arrives at the same place even when it is reopened
    // while still sliding out.
    panel_->runAction(Sequence::create(MoveTo::create(kPanelSlideSeconds, open),
                                       CallFunc::create([this] { panel_->scrollToBottom(kPanelScrollSeconds, true); })));
}

void Photograph::closePanel() {
    panelOpen_ = false;
    panel_->runAction(MoveTo::create(kPanelSlideSeconds, kBackgroundsPanel.start));
}

// The couple is hidden by scale. The head has a resting scale of its own, which must be given back
// here instead of 1.
void Photograph::showCouple(bool shown) {
    bride_.body->setScale(shown ? 1 : 0);
    bride_.head->setScale(shown ? dressupgirl::kHeadScale : 0);
    groom_.layer->setScale(shown ? 1 : 0);
}

// The rest scale is set before the action is built because a pulse stopped halfway leaves the node
// at an in-between size, and quick repeated taps would otherwise start from there. Callers must
// pass the node's true resting scale.
void Photograph::pulse(Node* node, Vec2 rest) {
    node->stopActionByTag(kPulseTag);
    node->setScale(rest.x, rest.y);
    ActionPtr action = pressPulseAction(node);
    action->setTag(kPulseTag);
    node->runAction(std::move(action));
}


// ---- the photo, the framed view and the share

void Photograph::takePhoto() {
    photoTaken_ = true;
    TouchMethod(kPhotoGuard);
    flash_->stopAllActions();
    flash_->setOpacity(255);
    flash_->runAction(Sequence::create(DelayTime::create(kFlashHold), FadeOut::create(kFlashFade)));
    playEffect("camera.mp3");
    camera_->runAction(Sequence::create(pressPulseAction(camera_), Hide::create()));

    // The background as drawn (without its stretch), the couple and every object in the order
    // they were added; none of the buttons.
    std::vector<Node*> shown{background(), bride_.body, bride_.head, groom_.layer};
    shown.insert(shown.end(), placed_.begin(), placed_.end());
    camera_->setVisible(false);
    backArrow_->setVisible(false);
    overlay()->setVisible(false);
    std::unique_ptr<RenderTexture> picture;
    atDesignScale([&] { picture = CaptureNodes(shown); });
    camera_->setVisible(true);  // until its pulse ends
    overlay()->setVisible(true);

    // The render texture belongs to this function and goes when it returns, so its picture is kept
    // for the fallback in showFramedView.
    photoDrawn_ = picture->texture();
    picture->saveToFile(kPhotoFile);
    scheduleOnce([this] { showFramedView(); }, kFramedViewDelay, "FramedView");
}

void Photograph::showFramedView() {
    framed_ = true;
    // The photo as saved, read afresh. When it cannot be read (not written, or damaged), the frame
    // shows the photo as it was drawn, so the player still sees and can share it.
    TextureCache::current().forgetFile(Engine::get().files().writableFolder() / kPhotoFile);
    std::unique_ptr<Sprite> photo = Sprite::create(kPhotoFile);
    if (photo->texture()->empty()) {
        photo = Sprite::createWithTexture(photoDrawn_);
        photo->setFlippedY(true);  // a render surface shows upside down unless flipped
    }
    // The photo becomes a child of the frame, so tapShare gets both by capturing the frame alone,
    // and a frame chosen later changes the picture around it while the photo stays.
    photo_ = named(framePicture_->addChild(std::move(photo), kPhotoZ), "photo");
    photo_->setScale(kPhotoScale);
    photo_->setPosition(kPhotoInFrame);

    cover_->setVisible(true);
    share_->setVisible(true);
    overlay()->menuButton()->setScale(0);
    overlay()->nextButton()->setScale(1);
    // No level opens after this one: only the map's mark of a newly opened house goes.
    WriteProgress(kNewOpenLevel, kNewOpenAfterPhoto);

    strip_->runAction(Sequence::create(DelayTime::create(kStripRiseWait), MoveBy::create(kStripRiseSeconds, {0, kStripRise}),
                                       CallFunc::create([this] { strip_->scrollToLeft(kStripScrollSeconds, true); })));
}

void Photograph::tapShare() {
    playEffect(kToolClick);
    TouchMethod(kPhotoGuard);
    pressPulse(share_);
    // The frame with the photo in it, alone, at design scale.
    Node* const framed[] = {framePicture_};
    std::unique_ptr<RenderTexture> picture;
    atDesignScale([&] { picture = CaptureNodes(framed); });
    ShareCapture(this, *picture, kShareDelay);
}

// Serves both the background panel and the frame strip, which share one range of tags: those up to
// kFrames are frames, the higher ones backgrounds. A tag of kBackgroundTagBase + 3 selects
// background 3. The base must therefore be at least kFrames, or the first backgrounds would be
// taken for frames.
void Photograph::SelectItem(Button* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int tag = sender->tag();
    const bool frame = tag <= kFrames;
    pulse(sender, frame ? Vec2{kFrameButtonScale, kFrameButtonScale} : Vec2{1, 1});
    playEffect(kToolClick);
    if (frame) framePicture_->setPicture(numbered(kFramePicture, tag));
    else background()->setPicture(numbered(kBackgroundPicture, tag - kBackgroundTagBase));
}

std::vector<const Node*> Photograph::touchables() const {
    std::vector<const Node*> nodes;
    for (const Node* button : {static_cast<const Node*>(backgroundsButton_), static_cast<const Node*>(objectsButton_),
                               static_cast<const Node*>(doneButton_), static_cast<const Node*>(backArrow_),
                               static_cast<const Node*>(camera_), static_cast<const Node*>(share_)})
        if (button->isVisible()) nodes.push_back(button);
    // Object buttons in a closed row are still visible by flag and only scaled to 0, so
    // isVisible() cannot tell and the row's own flag is asked.
    if (objectButtonsShown_)
        for (const Sprite* button : objectButtons_) nodes.push_back(button);
    return nodes;
}
