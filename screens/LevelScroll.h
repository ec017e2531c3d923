#pragma once
// The level map: a tall scrolling picture of 21 houses, the road between levels. Houses up to the
// stored "UnlockLevel" are open, the newest one pulses; dragging scrolls the map, a tap on an open
// house starts its level, the menu button and the Back key return to the title screen.
#include <array>
#include <memory>

#include "app/SceneFrame.h"
#include "engine/scene/Scene.h"
#include "screens/LevelScrollData.h"

namespace engine {
class Skeleton;
class Sprite;
}  // namespace engine

class LevelScroll : public SceneFrame {
public:
    const char* kind() const override { return "LevelScroll"; }

    // One crossing of the bird flock at a random height, then a pause, then the next.
    void BirdFlying();
    // One cloud that drifts across the map to the left and goes (every 5 s).
    void CloudGenerate();

    engine::Layer* scrollLayer() const { return scroll_; }
    engine::Sprite* openHouse(int level) const { return openHouses_[level - 1]; }
    engine::Sprite* lockedHouse(int level) const { return lockedHouses_[level - 1]; }
    engine::Sprite* nameSign(int level) const { return signs_[level - 1]; }
    // Houses 1 to the stored "UnlockLevel" are open (their open picture shows, the locked one not).
    bool isOpen(int level) const { return level <= unlocked_; }

protected:
    bool build() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;
    void onBackKey() override;

private:
    void buildMap();
    void buildHouses();
    void startLevel(int level);
    bool scrolling() const;

    engine::Layer* scroll_ = nullptr;
    std::array<engine::Sprite*, level_map::kHouseCount> openHouses_{};
    std::array<engine::Sprite*, level_map::kHouseCount> lockedHouses_{};
    std::array<engine::Sprite*, level_map::kHouseCount> signs_{};
    engine::Skeleton* sun_ = nullptr;
    engine::Skeleton* bird_ = nullptr;
    engine::Sprite* menu_ = nullptr;
    int unlocked_ = 0;   // "UnlockLevel" as the map was made
    int downY_ = 0;      // the touch-down's y
    int lastDragY_ = 0;  // the y of the last drag step
};
