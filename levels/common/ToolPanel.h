#pragma once
// The tool panel of the grooming levels: a row of thumbnails at the bottom of the screen, one group
// of tools at a time, each thumbnail with a tool that is held in the hand while the player drags it.
//
// A level describes its panel with one table of ToolSlot literals (its data header), builds the
// panel on its layer, and then only says what happens: pickAt() finds the usable thumbnail under the
// finger, take() puts its tool in the hand, follow() moves it with the finger, putBack() flies it
// home and shows the thumbnail again, setState() makes a tool usable or done, turnPage() slides one
// group out and the next in. What each tool does on its pick, drag and release is the level's.
//
// A thumbnail's state is a named field; its opacity (255 usable, 254 locked or done) is derived from
// it, because the player sees a usable tool a shade brighter.
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "levels/common/LevelScene.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

enum class ToolState {
    Locked,  // not usable yet
    Usable,  // can be picked now
    Done,    // its step is finished
};

// One thumbnail of a panel and the tool it gives.
struct ToolSlot {
    const char* thumbnail;  // picture on the panel
    engine::Vec2 rest;      // the thumbnail's place on the panel, before the panel's drop
    const char* tool = nullptr;  // picture held in the hand; null for a thumbnail that is only a picture
    const char* name = nullptr;  // node name of the tool in hand
    engine::Vec2 handOffset{};   // the tool in hand at the touch plus this while dragging
    engine::Vec2 markerOffset{};  // the tool's working point (the rub mechanic's hit box) at the touch plus this
    std::optional<engine::Vec2> pickOffset{};  // the tool at the touch plus this at the pick (else handOffset)
    int picks = -1;  // a thumbnail that picks another slot's tool (a jar beside its brush); -1: its own
    // Pictures the tool in hand shows in turn for ever, `frameSeconds` each (scissors that open and
    // close); none: it keeps its picture.
    std::span<const char* const> frames{};
    float frameSeconds = 0.1f;
};

// A slot that, once it has gone out, waits one window width right of its rest (plus dx) to come
// back in a later group.
struct ToolReentry {
    int slot;
    float dx = 0;
};

// One change of group: after `wait`, `out` slides one window width to the left in `seconds`; `ready`
// slots are then placed to come back later; `in` slides left in the next `seconds` (or at the same
// time as `out`, when `together`), after `gap` more seconds; `settle` seconds after it is in, `usable`
// become usable and the level's continuation runs. With an `elasticPeriod` every slide eases out
// elastically with that period.
struct PageTurn {
    std::span<const int> out;
    std::span<const ToolReentry> ready;
    std::span<const int> in;
    std::span<const int> usable;
    float seconds = 1;
    float wait = 0;
    float elasticPeriod = 0;
    bool together = false;
    float gap = 0;
    float settle = 0;
};

class ToolPanel {
public:
    ToolPanel() = default;
    explicit ToolPanel(std::span<const ToolSlot> slots) : slots_(slots) {}

    // Makes the thumbnails (named thumbnail<i>, locked) at their rest positions lowered by `drop`,
    // those from `firstOffPanel` on one window width to the right (their group comes later), and
    // the tools in hand, parked off screen. `z` is the z-order of both.
    void build(engine::Node& layer, float drop, int firstOffPanel, int z = 0);

    int size() const { return int(slots_.size()); }
    const ToolSlot& slot(int i) const { return slots_[size_t(i)]; }
    engine::Sprite* thumbnail(int i) const { return thumbnails_[size_t(i)]; }
    engine::Sprite* tool(int i) const { return tools_[size_t(i)]; }
    // The thumbnail's rest position on this frame (lowered by the drop).
    engine::Vec2 rest(int i) const;
    float drop() const { return drop_; }

    ToolState state(int i) const { return states_[size_t(i)]; }
    void setState(int i, ToolState state);
    void setState(std::span<const int> slots, ToolState state);

    // The tool the first visible, usable thumbnail under `touch` gives (in slot order), or -1.
    int pickAt(engine::Vec2 touch) const;
    // The whole pick: the tool pickAt finds goes into the hand (take) with the tool click, and
    // `marker` (the rub mechanic's hit box), when given, moves to its working point, so that a test
    // of the box counts from the finger from the first frame on. Returns the tool, or -1.
    int pickUp(engine::Vec2 touch, engine::Sprite* marker = nullptr);
    // The tool goes into the hand: its thumbnail is hidden and the tool placed at the touch plus its
    // pick offset (and showing its frames, if it has any).
    void take(int tool, engine::Vec2 touch);
    // The tool in hand follows the finger.
    void follow(int tool, engine::Vec2 touch);
    // The tool's working point for this touch.
    engine::Vec2 workingPoint(int tool, engine::Vec2 touch) const { return touch + slot(tool).markerOffset; }
    // The tool flies to where its thumbnail stands now in 0.3 s and is parked; `then` runs after.
    void flyHome(int tool, engine::ActionPtr then = nullptr);
    // The thumbnail shows again 0.3 s from now.
    void showThumbnailSoon(int tool);
    // Both: how a tool goes back to the panel after a release or a finished step.
    void putBack(int tool, engine::ActionPtr then = nullptr);

    // Slides the groups as `turn` says; `then` runs when the new group is live.
    void turnPage(const PageTurn& turn, std::function<void()> then);

    // The thumbnails standing on the panel now (the current group): what the player must reach.
    std::vector<const engine::Node*> onPanel() const;

private:
    // The tool in hand runs through its frames for ever, if it has any.
    void animate(int tool);

    std::span<const ToolSlot> slots_;
    engine::Node* layer_ = nullptr;
    float drop_ = 0;
    std::vector<engine::Sprite*> thumbnails_;
    std::vector<engine::Sprite*> tools_;
    std::vector<ToolState> states_;
};

// How far a level lowers its panel. On the usual frames by `usualDrop`; on the tall frame by as
// much as keeps the panel line `panelY` at the same place on screen under that frame's stronger
// squeeze (and its own layer move), so that every tool stays wholly on screen and within reach.
float PanelDrop(float usualDrop, float panelY, const ScreenFit& fit);
