/*
 * Builds a yes/no popup from menu buttons over a dimmer and opens or closes it on an owner node.
 * OpenAlertBox runs the steps in order: create() makes pictures and buttons through init(), then
 * createText() fills the popup and stores quit_. YesClicked later reads quit_ to choose between
 * ending the engine and showing the level map. ToggleAlertBox finds an open box by its tag alone.
 */
#include "screens/AlertBox.h"

#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "app/Navigation.h"

using namespace engine;

namespace {
constexpr const char* kFont = "arial.ttf";
constexpr Color3B kBlue{0, 0, 255};

// A menu item showing `picture` (pressed or not) at `itemPosition`, alone in a menu placed at
// `menuPosition` on `parent`.
MenuItem* addButton(Node* parent, const char* picture, Vec2 menuPosition, Vec2 itemPosition, const char* name,
                    MenuItem::Callback action) {
    auto item = MenuItem::create(Sprite::create(picture), Sprite::create(picture), std::move(action));
    item->setName(name);
    item->setPosition(itemPosition);
    auto menu = Menu::create();
    menu->setPosition(menuPosition);
    // Ownership moves to the menu here, so the raw pointer is good for as long as the menu keeps
    // the item.
    MenuItem* raw = menu->addChild(std::move(item));
    parent->addChild(std::move(menu));
    return raw;
}

// Wraps the text at 92% of the popup's width; a heightFraction of 0.65 on a popup 400 high gives y
// = 260.
Label* addText(Node* popup, const char* text, float size, float heightFraction, const char* name) {
    Size box = popup->contentSize();
    auto label = Label::create(text, kFont, size, {0.92f * box.width, 200}, Label::HAlign::Center, Label::VAlign::Top);
    label->setName(name);
    label->setColor(kBlue);
    label->setPosition(0.5f * box.width, heightFraction * box.height);
    return popup->addChild(std::move(label));
}
}  // namespace

std::unique_ptr<AlertBox> AlertBox::create() {
    auto box = std::make_unique<AlertBox>();
    if (!box->init()) return nullptr;
    return box;
}

bool AlertBox::init() {
    Size window = Engine::get().designSize();
    Vec2 centre{window.width / 2, window.height / 2};

    // The dimmer covers the screen, so a touch that misses Yes and No reaches nothing beneath.
    dimmer_ = addButton(this, "Black.png", {0, 0}, centre, "dimmer", [this](MenuItem* s) { BgClicked(s); });
    dimmer_->setScale(3);

    popup_ = createSprite(this, "AlertPopup.png", centre);
    popup_->setName("popup");
    Size box = popup_->contentSize();
    // Positions are in the popup's own coordinates, so the buttons move with it: a width of 500
    // puts Yes at x = 350 and No at 150.
    yes_ = addButton(popup_, "AlertContinue.png", {0.7f * box.width, 0.2f * box.height}, {0, 0}, "yes",
                     [this](MenuItem* s) { YesClicked(s); });
    no_ = addButton(popup_, "AlertCancel.png", {0.3f * box.width, 0.2f * box.height}, {0, 0}, "no",
                    [this](MenuItem* s) { NoClicked(s); });
    return true;
}

// Call once per box, after init() has set popup_: each call adds two new labels.
void AlertBox::createText(bool quit) {
    quit_ = quit;
    title_ = addText(popup_, "Are you sure?", 50, 0.65f, "title");
    message_ = addText(popup_, "If you continue,progress in the current game will be lost.", 40, 0.45f, "message");
    // Scale 0 hides the message but keeps message_ valid.
    if (quit) {
        // One question, a little lower, instead of the two lines.
        message_->setScale(0);
        title_->setString("Are you sure you want to quit the game?");
        Size box = popup_->contentSize();
        title_->setPosition(0.5f * box.width, 0.6f * box.height);
    }
}

void AlertBox::YesClicked(Node*) {
    // Effects stop (a looped clock would tick on); the music goes on.
    if (Audio* audio = Engine::get().audio()) audio->stopAllEffects();
    if (quit_) Engine::get().end();
    else ShowLevelMap();
}

// The parent owns the box, so this can destroy it; touch no member afterwards.
void AlertBox::NoClicked(Node*) { removeFromParent(); }

// A tap on the dimmer is deliberately dropped: it does not count as No.
void AlertBox::BgClicked(Node*) {}

AlertBox* OpenAlertBox(Node* owner, bool quit) {
    AlertBox* box = owner->addChild(AlertBox::create(), AlertBox::kZOrder);
    box->setName("alertBox");
    box->createText(quit);
    // Without this tag ToggleAlertBox would not see the box and would stack a second one.
    box->setTag(AlertBox::kTag);
    return box;
}

void ToggleAlertBox(Node* owner, bool quit) {
    if (owner->getChildByTag(AlertBox::kTag)) owner->removeChildByTag(AlertBox::kTag);
    else OpenAlertBox(owner, quit);
}
