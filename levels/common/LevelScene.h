#pragma once
// LevelScene: the base of every level scene. A level is its data header plus the steps its rules
// give; the rest is here, written once:
//  - the level overlay (Menu, Next, the pointing hand, praise, celebrations, the level's Back key),
//    made first and added above everything the level draws, so the quit box covers the whole level;
//  - the screen fit: the layer squeezed vertically and the background stretched to make up, from the
//    level's own ScreenFit values, applied in one place at the end of creation, and lifted again
//    while the level draws itself into a render texture;
//  - the level number, given by the registry row that started the scene;
//  - the completion (Next, the full-screen celebration, the progress step) as one call;
//  - the frame of every screen (SceneFrame: the touch listener, touchPoint(), hit(), TouchMethod, the
//    Back key 2 s after creation).
//
// A level derives from it, passes its ScreenFit to the constructor, builds its nodes in buildLevel()
// (calling addBackground for the picture the fit stretches) and calls levelDone() when its last
// task is done. Its registry row names LevelScene::createScene<ItsClass>.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/SceneFrame.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine
class HintAnimation;

// One frame kind's screen fit.
struct FitValues {
    float layerScaleY = 0.8f;
    float backgroundScaleY = 1.26f;
    float layerMoveY = 0;       // the layer goes up by this
    float backgroundMoveY = 0;  // the background goes up by this (down when negative)
};

// The screen fit on the usual frames and on the tall one (1125 x 2436). The defaults are the common
// values; a level whose own rules give others fills them in.
struct ScreenFit {
    FitValues usual{};
    FitValues tall{0.63f, 1.58f};
};

class LevelScene : public SceneFrame {
public:
    // Above every z a level uses, so the overlay and its quit box draw over the whole level.
    static constexpr int kOverlayZ = 1000000;
    // How long a level's share button ignores further taps after one.
    static constexpr float kShareGuard = 2.5f;

    // The scene of level `level`: the registry's factory for a level class.
    template <class T>
    static std::unique_ptr<engine::Scene> createScene(int level) {
        auto layer = std::make_unique<T>();
        layer->level_ = level;
        auto scene = engine::Scene::create();
        if (layer->init()) scene->addChild(std::move(layer));
        return scene;
    }

    // The level number this scene plays (0 when it was made outside the registry).
    int level() const { return level_; }
    HintAnimation* overlay() const { return overlay_; }
    engine::Sprite* background() const { return background_; }
    // The fit of the frame the game runs on, and the level's values for every frame kind.
    const FitValues& fit() const;
    const ScreenFit& screenFit() const { return screenFit_; }
    // Whether the fit is applied now (it is not while building, nor while drawing at design scale).
    bool fitted() const { return fitted_; }

    // Runs `draw` with the layer's own squeeze and move lifted, the background keeping its stretch
    // within the layer: what is drawn into a render texture that lies on the layer then looks, on
    // screen, exactly like the nodes it was drawn from. Snapshots of the rub mechanic use this.
    void atLayerScale(const std::function<void()>& draw);
    // Runs `draw` with the layer and the background both at scale 1 and unmoved: a full-height
    // picture of the level at design size, as the share screenshot wants it.
    void atDesignScale(const std::function<void()>& draw);

    // What the player must be able to touch now (the panel's tools, the level's buttons): the
    // contract test checks that each lies wholly on screen, on every frame kind.
    virtual std::vector<const engine::Node*> touchables() const { return {}; }

protected:
    explicit LevelScene(ScreenFit fit = {}) : screenFit_(fit) {}

    // The overlay, then the level's nodes, then the screen fit, then buildFitted().
    bool build() final;
    // Builds the level's nodes; false fails creation.
    virtual bool buildLevel() = 0;
    // The last step of creation, once the screen fit is on: what must be drawn as the player will
    // see it (a rub snapshot taken at creation) belongs here.
    virtual void buildFitted() {}

    // The y of a button on the row along the top of the studio levels, by the device class: `base`
    // raised by iWidth / 1.7 and, on the tall frame, by iWidthX.
    static float topRow(float base);

    // The picture the screen fit stretches, added with createBackground (centred on the window, z 0)
    // or at `position`.
    engine::Sprite* addBackground(const std::string& picture);
    engine::Sprite* addBackground(const std::string& picture, engine::Vec2 position);

    // The end of the level: Next shown and pulsing, the full-screen celebration (after
    // `celebrationDelay` seconds), and the progress step for this level number (a replay writes
    // nothing).
    void levelDone(float celebrationDelay = 0);
    // The progress step alone, for a level whose finish shows itself differently.
    void recordProgress();

    // The share button's picture: the level drawn at design scale between `prepare` and `restore`
    // (which hide the buttons and move what the picture shows elsewhere, then put all back), saved
    // as the share file and handed to the host 0.3 s later.
    void shareScreenshot(const std::function<void()>& prepare, const std::function<void()>& restore);
    // A tap on the level's share button: ignored while the button still runs an action; otherwise
    // the click, the button's press pulse and a 2.5 s guard on it, then shareScreenshot. True when
    // it shared.
    bool shareFromButton(engine::Node* button, const std::function<void()>& prepare, const std::function<void()>& restore);
    // The share picture made of `nodes` alone, drawn in that order with the layer's squeeze lifted
    // (the background keeps its stretch, as the level's own render textures hold it), saved and
    // handed to the host like the above.
    void shareScreenshot(std::span<engine::Node* const> nodes);
    bool shareFromButton(engine::Node* button, std::span<engine::Node* const> nodes);
    // The share button's tap, as above, for a picture of `shown` alone (children of the level; the
    // others are hidden while it is drawn) at design scale; `prepare` and `restore` may move what it
    // shows.
    bool shareFromButtonOf(engine::Node* button, const std::vector<const engine::Node*>& shown,
                           const std::function<void()>& prepare = {}, const std::function<void()>& restore = {});

private:
    // The share button's guard, click, pulse and 2.5 s lock; false while it still runs an action.
    bool takeShareTap(engine::Node* button);
    void applyFit(bool layer, bool background);
    void liftFit(bool layer, bool background);
    void drawLifted(bool background, const std::function<void()>& draw);

    ScreenFit screenFit_;
    int level_ = 0;
    HintAnimation* overlay_ = nullptr;
    engine::Sprite* background_ = nullptr;
    bool fitted_ = false;
};
