#pragma once
// What the makeup level's two scenes share: the vanity, the bride built from the look slots, the
// item panel with its backdrop, the strip and the category panel, the forward button that pulses
// once the look is complete. The overlay, the screen fit and drawing at full height are the level
// kit's (LevelScene).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "levels/common/LevelScene.h"
#include "engine/ui/Button.h"
#include "levels/common/ThumbnailPanel.h"
#include "levels/studio/BrideLook.h"

namespace engine {
class Sprite;
class ScrollView;
}  // namespace engine

class MakeOverScene : public LevelScene {
public:
    // Handlers of the category buttons and the item buttons: they act on a completed tap only and
    // read the category or item number from the sender's tag.
    virtual void MainItemSelect(engine::Button* sender, engine::Button::TouchEventType type) = 0;
    virtual void SelectItem(engine::Button* sender, engine::Button::TouchEventType type) = 0;

    int currentCategory() const { return currentCategory_; }
    bool panelReady() const;
    const BrideLook& look() const { return look_; }
    engine::ScrollView* categoryPanel() const { return categoryPanel_; }
    ThumbnailPanel* itemPanel() const { return itemPanel_; }

    // The forward button (and the back arrow), the item panel and the category buttons in view.
    std::vector<const engine::Node*> touchables() const override;

protected:
    // The buttons along the top the player can press now.
    virtual std::vector<const engine::Node*> topButtons() const = 0;

    // How a category's layer stands in this visit; its tag shows it (0, 10, 20).
    enum class Mark { None, Applied, Passed };

    // The parts every scene of the level has, in the order they are made.
    void addVanity();
    void addBride(const BrideLookTable& table, bool wearSavedLips);
    void addItemPanel(int z, const ThumbnailPanel::Pictures& pictures);
    void addStrip();
    // The category panel, with one button per category at `buttons` (tag = category).
    engine::ScrollView* addCategoryPanel(engine::Size size, float y, bool bounce,
                                         const std::function<std::string(int k)>& picture, const engine::Vec2* buttons,
                                         int count);
    // Scrolls the category panel to its right end at once and back to its left end, as the scene opens.
    void startCategoryShow();

    void setMark(engine::Sprite* layer, Mark mark);
    Mark mark(const engine::Sprite* layer) const;
    // Every required layer applied: the forward button pulses, category 1's mark moves on to
    // Passed, and the full-screen celebration plays.
    void passCompletion(engine::Sprite* forward);

    // The buttons' y at the bottom of the screen, by the device class (the top row is the kit's).
    float bottomRow(float base) const;

    engine::Node* bride_ = nullptr;
    BrideLook look_;
    engine::Sprite* backdrop_ = nullptr;
    ThumbnailPanel* itemPanel_ = nullptr;
    engine::Sprite* strip_ = nullptr;
    engine::ScrollView* categoryPanel_ = nullptr;
    int currentCategory_ = 1;

private:
    std::array<Mark, BrideLook::kRows> marks_{};
};
