#pragma once
// The one confirmation dialog: leave the level (progress is lost) or quit the game.
#include <memory>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class Label;
class MenuItem;
}  // namespace engine

class AlertBox : public engine::Layer {
public:
    // Owners find an open box by this tag.
    static constexpr int kTag = 108;
    static constexpr int kZOrder = 10000;

    // The box with its pictures and buttons but no text.
    static std::unique_ptr<AlertBox> create();
    // Chooses the variant (quit = the quit-game question) and adds its texts.
    void createText(bool quit);

    void YesClicked(engine::Node* sender);
    void NoClicked(engine::Node* sender);
    void BgClicked(engine::Node* sender);

    bool isQuitVariant() const { return quit_; }
    const char* kind() const override { return "AlertBox"; }

private:
    bool init();

    engine::Sprite* popup_ = nullptr;
    engine::MenuItem* dimmer_ = nullptr;
    engine::MenuItem* yes_ = nullptr;
    engine::MenuItem* no_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* message_ = nullptr;
    bool quit_ = false;
};

// Opens a box on `owner` the way every owner does: added at z 10000, texts filled, tag 108.
AlertBox* OpenAlertBox(engine::Node* owner, bool quit);
// The owner's Back key: closes its open box, or opens one.
void ToggleAlertBox(engine::Node* owner, bool quit);
