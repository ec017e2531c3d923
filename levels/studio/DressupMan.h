#pragma once
// Level 19, the groom's outfit: the groom stands on the left, a scrolling panel of ten outfits on
// the right dresses him, Done ends the level and then his picture can be shared. The outfit chosen
// here is not kept: the groom starts in, and the photo studio shows, the outfit of look slot 11.
#include "engine/ui/Button.h"
#include "levels/common/LevelScene.h"
#include "levels/common/ThumbnailPanel.h"

namespace engine {
class Sprite;
}  // namespace engine

class DressupMan : public LevelScene {
public:
    const char* kind() const override { return "DressupMan"; }

    // Handler of the item buttons: dresses the groom in the sender's outfit (its tag) on a
    // completed tap, once the panel is ready, unless he already wears it.
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type);

    int wornOutfit() const { return wornOutfit_; }
    bool panelReady() const { return panel_ && panel_->ready(); }

    std::vector<const engine::Node*> touchables() const override { return {done_}; }

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;

private:
    void buildPanel();
    void tapDone();
    void tapShare();

    engine::Sprite* done_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    engine::Node* groom_ = nullptr;
    engine::Sprite* outfit_ = nullptr;
    ThumbnailPanel* panel_ = nullptr;

    int wornOutfit_ = 1;
};
