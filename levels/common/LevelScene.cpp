/*
 * Builds a level in a fixed order (overlay, level nodes, screen fit, final drawing) and later
 * takes the fit off and puts it back around drawing into a texture. The flag fitted_ ties the two
 * together: it is false during building and while the fit is lifted, and drawLifted consults it
 * before it changes a transform. The share buttons pass through takeShareTap, then capture the
 * level at one of the two lifted scales.
 */
#include "levels/common/LevelScene.h"

#include <algorithm>
#include <utility>

#include "app/AdHelper.h"
#include "app/Globals.h"
#include "app/Progress.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;

// Chosen anew at each call, so applyFit and liftFit cancel out only while isIphoneX keeps its
// value.
const FitValues& LevelScene::fit() const { return isIphoneX ? screenFit_.tall : screenFit_.usual; }

bool LevelScene::build() {
    auto overlay = SceneFrame::create<HintAnimation>();
    if (!overlay) return false;
    overlay_ = named(addChild(std::move(overlay), kOverlayZ), "overlay");
    // overlay_ is already set here, so buildLevel can use it; fitted_ is still false, so a lifted
    // draw made in it runs directly.
    if (!buildLevel()) return false;
    applyFit(true, true);
    fitted_ = true;
    buildFitted();
    return true;
}

float LevelScene::topRow(float base) { return base + float(iWidth) / 1.7f + float(iWidthX); }

Sprite* LevelScene::addBackground(const std::string& picture) {
    return background_ = named(createBackground(this, picture), "background");
}

Sprite* LevelScene::addBackground(const std::string& picture, Vec2 position) {
    background_ = addBackground(picture);
    background_->setPosition(position);
    return background_;
}

void LevelScene::applyFit(bool layer, bool background) {
    const FitValues& f = fit();
    if (layer) {
        setScaleY(f.layerScaleY);
        setPositionY(position().y + f.layerMoveY);
    }
    if (background && background_) {
        // The background is a child of the layer and takes its squeeze too, so the default values
        // nearly cancel: 0.8 x 1.26 = 1.008 of full height.
        background_->setScaleY(f.backgroundScaleY);
        background_->setPositionY(background_->position().y + f.backgroundMoveY);
    }
}

// Moves are undone by subtraction, which keeps other changes of position, but scales are set to 1,
// so a vertical scale set elsewhere is lost.
void LevelScene::liftFit(bool layer, bool background) {
    const FitValues& f = fit();
    if (layer) {
        setScaleY(1);
        setPositionY(position().y - f.layerMoveY);
    }
    if (background && background_) {
        background_->setScaleY(1);
        background_->setPositionY(background_->position().y - f.backgroundMoveY);
    }
}

void LevelScene::atLayerScale(const std::function<void()>& draw) { drawLifted(false, draw); }

void LevelScene::atDesignScale(const std::function<void()>& draw) { drawLifted(true, draw); }

void LevelScene::drawLifted(bool background, const std::function<void()>& draw) {
    // Covers building and nested calls: the fit is not lifted twice, and an inner call keeps the
    // outer call's choice for the background.
    if (!fitted_) return draw();
    fitted_ = false;
    liftFit(true, background);
    draw();
    applyFit(true, background);
    fitted_ = true;
}

void LevelScene::levelDone(float celebrationDelay) {
    ShowLevelDone(overlay_, celebrationDelay);
    recordProgress();
}

void LevelScene::recordProgress() { CompleteLevel(level_); }

void LevelScene::shareScreenshot(const std::function<void()>& prepare, const std::function<void()>& restore) {
    atDesignScale([&] { CaptureAndShare(this, prepare, restore); });
}

bool LevelScene::takeShareTap(Node* button) {
    if (button->numberOfRunningActions() != 0) return false;
    playEffect(kMenuClick);
    pressPulse(button);
    // The delay has no effect of its own; it keeps the button's action count above zero, which the
    // test at the top reads as locked.
    button->runAction(DelayTime::create(kShareGuard));
    return true;
}

bool LevelScene::shareFromButton(Node* button, const std::function<void()>& prepare, const std::function<void()>& restore) {
    if (!takeShareTap(button)) return false;
    shareScreenshot(prepare, restore);
    return true;
}

void LevelScene::shareScreenshot(std::span<Node* const> nodes) {
    atLayerScale([&] { CaptureAndShare(this, nodes); });
}

bool LevelScene::shareFromButton(Node* button, std::span<Node* const> nodes) {
    if (!takeShareTap(button)) return false;
    shareScreenshot(nodes);
    return true;
}

bool LevelScene::shareFromButtonOf(Node* button, const std::vector<const Node*>& shown,
                                   const std::function<void()>& prepare, const std::function<void()>& restore) {
    if (!takeShareTap(button)) return false;
    std::vector<std::pair<Node*, bool>> visible;
    shareScreenshot(
        [&] {
            for (Node* child : children()) {
                // Recorded before prepare runs, so a child that prepare shows or hides gets its
                // earlier state back as well.
                visible.emplace_back(child, child->isVisible());
                // A child listed in shown is left as it is, so one that was hidden stays hidden
                // unless prepare shows it.
                if (std::find(shown.begin(), shown.end(), child) == shown.end()) child->setVisible(false);
            }
            if (prepare) prepare();
        },
        [&] {
            // Undoes the steps in reverse order, which gives the recorded visibility the last word
            // over restore.
            if (restore) restore();
            for (auto [child, wasVisible] : visible) child->setVisible(wasVisible);
        });
    return true;
}
