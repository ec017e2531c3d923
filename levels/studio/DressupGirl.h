#pragma once
// Level 14, the bride's dress: the whole bride, wearing the makeup level's face, makeup, lips and
// adornments, chooses a dress and five of her six adornments. A column of six category buttons on
// the left picks what the thumbnail panel on the right offers; a tap on a thumbnail puts the item on
// and keeps it in its look slot. Done, usable from the start, ends the level; then her picture can
// be shared. The photo studio rebuilds her from the same slots (levels/studio/BrideDressed.h).
#include <array>
#include <vector>

#include "engine/ui/Button.h"
#include "levels/common/LevelScene.h"
#include "levels/common/ThumbnailPanel.h"
#include "levels/studio/BrideDressed.h"

namespace engine {
class Sprite;
}  // namespace engine

class DressupGirl : public LevelScene {
public:
    const char* kind() const override { return "DressupGirl"; }

    // Handler of the item buttons: puts item n (the sender's tag) of the current category on her on a
    // completed tap, once the panel is ready, unless she wears it already.
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type);
    // Ends the level: the celebration, Next and share shown, the progress step, the panels away.
    void DoneAction();

    int currentCategory() const { return currentCategory_; }
    int currentSlot() const;
    bool panelReady() const { return panel_ && panel_->ready(); }
    bool done() const { return done_; }
    const BrideDressed& bride() const { return bride_; }

    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;

private:
    void CreateCharacter();
    void addCategoryButtons();
    void startOpeningShow();
    void chooseCategory(int k);
    void pulse(engine::Sprite* button);
    void tapShare();

    engine::Sprite* share_ = nullptr;
    engine::Sprite* doneButton_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    std::array<engine::Sprite*, 6> categories_{};
    BrideDressed bride_;
    ThumbnailPanel* panel_ = nullptr;

    int currentCategory_ = 1;
    bool done_ = false;  // Done was pressed; its opacity (254) shows it
};
