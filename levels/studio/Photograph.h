#pragma once
// Level 21, the photo studio: the player picks one of ten backgrounds, puts objects of four kinds on
// it and drags them into place, then Done brings in the couple (the bride as the makeup and dress-up
// levels left her, the groom in the outfit of look slot 11). The camera takes the photo: a flash,
// the photo saved, and 1 s later it is shown in a picture frame, with a strip of ten frames to
// choose from and a share button. Showing the framed photo finishes the level: the map's mark of a
// newly opened house is cleared and Next leads back to the map; no level opens after it.
#include <array>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/ui/Button.h"
#include "levels/common/LevelScene.h"
#include "levels/common/ThumbnailPanel.h"
#include "levels/studio/BrideDressed.h"
#include "levels/studio/GroomDressed.h"
#include "levels/studio/PhotographData.h"

namespace engine {
class Sprite;
}  // namespace engine

class Photograph : public LevelScene {
public:
    const char* kind() const override { return "Photograph"; }

    // Handler of the backgrounds panel's buttons (tags 11 to 20: background tag - 10) and of the
    // frames strip's (tags 1 to 10: that frame), on a completed tap; the one shown already is
    // applied again, with its pulse and sound.
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type);
    // While an object is carried (true): the setting-up buttons, Done and the overlay hidden and the
    // close button shown in the Menu button's place; false shows them again and hides the close.
    void HideAll(bool hide);

    photograph::Mode mode() const { return mode_; }
    // The placed objects, in the order they were added; the one carried (-1 when none).
    const std::vector<engine::Sprite*>& placedObjects() const { return placed_; }
    int selectedObject() const { return selected_; }
    bool objectButtonsShown() const { return objectButtonsShown_; }
    bool panelOpen() const { return panelOpen_; }
    // The photo was taken (the framed view follows 1 s later), and the framed view is shown.
    bool photoTaken() const { return photoTaken_; }
    bool framed() const { return framed_; }
    const BrideDressed& bride() const { return bride_; }
    const GroomDressed& groom() const { return groom_; }

    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    void CreateCharacter();
    void buildCover();
    void buildMainButtons();
    void buildPanels();

    // Touch-down on the setting-up nodes: picks up a placed object, or adds one from a button.
    bool pickObject();
    bool addObject();
    void tapBackArrow();
    void tapDone();
    void tapBackgrounds();
    void tapObjects();
    void takePhoto();
    void showFramedView();
    void tapShare();

    void showObjectButtons(bool shown);
    void openPanel();
    void closePanel();
    void showCouple(bool shown);
    // A press pulse from `rest` (a pulse still running on the node is dropped first, so that quick
    // taps cannot leave it shrunk).
    void pulse(engine::Node* node, engine::Vec2 rest);
    // A tap on one of the studio's buttons: the mode it sets, the click, the button's press pulse
    // (then hiding it, for Done and the back arrow) and a 1 s touch guard.
    void press(photograph::Mode mode, engine::Sprite* button, bool thenHide);
    // Shown, and holding the touch point.
    bool tapped(const engine::Node* node) const;

    engine::Sprite* flash_ = nullptr;
    engine::Sprite* close_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* doneButton_ = nullptr;
    engine::Sprite* backArrow_ = nullptr;
    engine::Sprite* camera_ = nullptr;
    engine::Sprite* cover_ = nullptr;
    engine::Sprite* framePicture_ = nullptr;
    engine::Sprite* photo_ = nullptr;
    engine::Sprite* backgroundsButton_ = nullptr;
    engine::Sprite* objectsButton_ = nullptr;
    std::array<engine::Sprite*, photograph::kObjectKinds> objectButtons_{};
    ThumbnailPanel* panel_ = nullptr;
    ThumbnailPanel* strip_ = nullptr;
    BrideDressed bride_;
    GroomDressed groom_;

    photograph::Mode mode_ = photograph::kFree;
    std::vector<engine::Sprite*> placed_;
    int selected_ = -1;
    int objectsMade_ = 0;  // numbers the placed objects' names
    bool objectButtonsShown_ = false;  // their scale (0.75 or 0) is derived from it
    bool panelOpen_ = false;
    bool photoTaken_ = false;
    bool framed_ = false;
    // The photo as drawn, shown in the frame when the saved file cannot be read back.
    engine::TexturePtr photoDrawn_;
};
