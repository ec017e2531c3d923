/*
 * Keeps three parallel arrays indexed by slot: thumbnails, tools in hand and states. A pick hides
 * the thumbnail and brings its tool from the parking point to the finger; putting it back reverses
 * both over the same 0.3 s. Page turns slide thumbnails by whole window widths with actions, while
 * a timer on the layer unlocks the new group. The build step must come first, since it fills the
 * arrays and sets the layer.
 */
#include "levels/common/ToolPanel.h"

#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/fx/FrameAnimation.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr float kWindowWidth = 768;
// Tools are never hidden here, only moved to this point when not in hand.
constexpr Vec2 kParked{10000, 10000};
// Locked and Done look the same, so picking tests the stored state, not the opacity.
constexpr uint8_t opacityOf(ToolState s) { return s == ToolState::Usable ? 255 : 254; }
}  // namespace

void ToolPanel::build(Node& layer, float drop, int firstOffPanel, int z) {
    layer_ = &layer;
    drop_ = drop;
    thumbnails_.assign(slots_.size(), nullptr);
    tools_.assign(slots_.size(), nullptr);
    states_.assign(slots_.size(), ToolState::Locked);
    for (int i = 0; i < size(); ++i) {
        Vec2 at = rest(i) + Vec2{i >= firstOffPanel ? kWindowWidth : 0, 0};
        Sprite* t = named(createSprite(&layer, slot(i).thumbnail, at, z), "thumbnail" + std::to_string(i));
        t->setOpacity(opacityOf(ToolState::Locked));
        thumbnails_[size_t(i)] = t;
    }
    for (int i = 0; i < size(); ++i) {
        // The entry stays null for a picture-only slot, which is why the methods that move a tool
        // check for null.
        if (!slot(i).tool) continue;
        tools_[size_t(i)] = named(createSprite(&layer, slot(i).tool, kParked, z), slot(i).name);
        animate(i);
    }
}

void ToolPanel::animate(int tool) {
    const ToolSlot& s = slot(tool);
    if (s.frames.empty()) return;
    tools_[size_t(tool)]->runAction(
        RepeatForever::create(FrameAnimation::create({s.frames.begin(), s.frames.end()}, s.frameSeconds)));
}

Vec2 ToolPanel::rest(int i) const { return slot(i).rest - Vec2{0, drop_}; }

void ToolPanel::setState(int i, ToolState state) {
    states_[size_t(i)] = state;
    thumbnails_[size_t(i)]->setOpacity(opacityOf(state));
}

void ToolPanel::setState(std::span<const int> slots, ToolState state) {
    for (int i : slots) setState(i, state);
}

int ToolPanel::pickAt(Vec2 touch) const {
    for (int i = 0; i < size(); ++i) {
        Sprite* t = thumbnails_[size_t(i)];
        // Visibility and state are those of the touched thumbnail, even when it gives another
        // slot's tool. If slot 4 has picks = 2, the result is 2, and take then hides thumbnail 2.
        if (t->isVisible() && state(i) == ToolState::Usable && t->boundingBox().contains(touch))
            return slot(i).picks >= 0 ? slot(i).picks : i;
    }
    return -1;
}

int ToolPanel::pickUp(Vec2 touch, Sprite* marker) {
    int tool = pickAt(touch);
    if (tool < 0) return -1;
    playEffect(kToolClick);
    take(tool, touch);
    if (marker) marker->setPosition(workingPoint(tool, touch));
    return tool;
}

void ToolPanel::take(int tool, Vec2 touch) {
    thumbnails_[size_t(tool)]->setVisible(false);
    if (Sprite* inHand = tools_[size_t(tool)]) {
        // Ends a flight home still under way, which would otherwise pull the tool from the finger
        // and park it. This also stops the frame loop, so it is started again below.
        inHand->stopAllActions();
        inHand->setPosition(touch + slot(tool).pickOffset.value_or(slot(tool).handOffset));
        animate(tool);
    }
}

void ToolPanel::follow(int tool, Vec2 touch) {
    if (Sprite* inHand = tools_[size_t(tool)]) inHand->setPosition(touch + slot(tool).handOffset);
}

void ToolPanel::flyHome(int tool, ActionPtr then) {
    Sprite* inHand = tools_[size_t(tool)];
    // Without a tool sprite nothing runs, `then` included.
    if (!inHand) return;
    std::vector<ActionPtr> steps;
    steps.push_back(MoveTo::create(0.3f, thumbnails_[size_t(tool)]->position()));
    steps.push_back(Place::create(kParked));
    if (then) steps.push_back(std::move(then));
    inHand->runAction(Sequence::create(std::move(steps)));
}

void ToolPanel::showThumbnailSoon(int tool) {
    Sprite* t = thumbnails_[size_t(tool)];
    // The delay equals the flight time in flyHome, so the thumbnail appears as the tool arrives.
    layer_->scheduleOnce([t] { t->setVisible(true); }, 0.3f, "ShowThumbnail" + std::to_string(tool));
}

void ToolPanel::putBack(int tool, ActionPtr then) {
    showThumbnailSoon(tool);
    flyHome(tool, std::move(then));
}

void ToolPanel::turnPage(const PageTurn& turn, std::function<void()> then) {
    const float s = turn.seconds;
    auto slide = [&turn, s]() -> ActionPtr {
        ActionPtr move = MoveBy::create(s, {-kWindowWidth, 0});
        if (turn.elasticPeriod > 0) return EaseElasticOut::create(std::move(move), turn.elasticPeriod);
        return move;
    };
    // When the slides begin: the outgoing group first, the incoming one after it unless together.
    auto after = [&turn](float start, ActionPtr step) -> ActionPtr {
        if (start <= 0) return step;
        return Sequence::create(DelayTime::create(start), std::move(step));
    };
    // With wait 0.5, seconds 1 and gap 0.2, the incoming group starts at 1.7 s, or at 0.5 s when
    // together.
    const float inStart = turn.wait + (turn.together ? 0 : s + turn.gap);
    auto reentry = [&turn](int slot) -> const ToolReentry* {
        for (const ToolReentry& r : turn.ready)
            if (r.slot == slot) return &r;
        return nullptr;
    };
    auto comesIn = [&turn](int slot) {
        for (int i : turn.in)
            if (i == slot) return true;
        return false;
    };
    for (int i : turn.out) {
        Sprite* t = thumbnails_[size_t(i)];
        std::vector<ActionPtr> steps;
        steps.push_back(slide());
        // Placed one width right of its rest, a slot at x 200 waits at 968, and a later slide
        // brings it to 200 again (plus dx).
        if (const ToolReentry* r = reentry(i))
            steps.push_back(Place::create({rest(i).x + kWindowWidth + r->dx, t->position().y}));
        // A slot that goes out and comes straight back in makes one journey.
        if (comesIn(i)) {
            if (turn.gap > 0) steps.push_back(DelayTime::create(turn.gap));
            steps.push_back(slide());
        }
        t->runAction(after(turn.wait, Sequence::create(std::move(steps))));
    }
    for (int i : turn.in) {
        bool wentOut = false;
        for (int o : turn.out) wentOut |= o == i;
        // Its second slide is already in the sequence above; another would move it twice.
        if (wentOut) continue;
        thumbnails_[size_t(i)]->runAction(after(inStart, slide()));
    }
    // Copied because the spans in `turn` need not outlive this call, while the timer fires later.
    // The callback also holds `this`, so the panel object must stay in place until then.
    std::vector<int> usable(turn.usable.begin(), turn.usable.end());
    layer_->scheduleOnce(
        [this, usable, then = std::move(then)] {
            for (int i : usable) setState(i, ToolState::Usable);
            if (then) then();
        },
        inStart + s + turn.settle, "TurnPage");
}

// Judged by current position: a group waiting one width to the right is left out, and so is the
// hidden thumbnail of a tool in hand.
std::vector<const Node*> ToolPanel::onPanel() const {
    std::vector<const Node*> shown;
    for (Sprite* t : thumbnails_) {
        float x = t->position().x;
        if (t->isVisible() && x >= 0 && x <= kWindowWidth) shown.push_back(t);
    }
    return shown;
}

float PanelDrop(float usualDrop, float panelY, const ScreenFit& fit) {
    if (!isIphoneX) return usualDrop;
    // On screen a layer point y shows at 512 + (y - 512) * scale + move: keep the panel line where it
    // is on the usual frames.
    float onScreen = (panelY - usualDrop - 512) * fit.usual.layerScaleY + fit.usual.layerMoveY;
    // Solves the same formula for the drop under the tall frame's scale. With panelY 150, no usual
    // drop, usual scale 1, tall scale 0.8 and no moves, onScreen is -362 and the drop is -362 +
    // 452.5 = 90.5.
    return panelY - 512 - (onScreen - fit.tall.layerMoveY) / fit.tall.layerScaleY;
}
