#pragma once
// The haldi paste popup, shown over the haldi level while the paste is made: the player drags the
// ingredients one after another into the bowl (each pours for a few seconds with its own effect),
// then drops the spoon in and stirs until the paste is smooth. It then tells the level (onReady)
// and removes itself.
//
// Each item's state is a named field; the tags the state dump shows (0 offered, 10 in the hand,
// 100 not offered or used; the spoon in the bowl 999 waiting, 998 stirring) and the opacity that
// marks a poured ingredient (254) are derived from it.
#include <array>
#include <functional>

#include "app/SceneFrame.h"
#include "levels/common/HandPointer.h"
#include "levels/rituals/HaldiRasamData.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class HaldiPreparation : public SceneFrame {
public:
    enum class ItemState { Unavailable, Offered, InHand };
    enum class SpoonState { NotInBowl, Waiting, Stirring, Done };

    const char* kind() const override { return "HaldiPreparation"; }

    // Called once the paste is ready and the spoon has left, just before the popup removes itself.
    std::function<void()> onReady;

    // ---- state, for the level and tests
    ItemState itemState(int item) const { return state_[size_t(item)]; }
    bool poured(int item) const { return poured_[size_t(item)]; }
    SpoonState spoonState() const { return spoon_; }
    int selectedItem() const { return selected_; }
    int stirCount() const { return stirCount_; }
    engine::Sprite* panelItem(int item) const { return panelItems_[size_t(item)]; }
    engine::Sprite* inHandItem(int item) const { return inHand_[size_t(item)]; }
    engine::Sprite* fill(int layer) const { return fills_[size_t(layer)]; }
    engine::ParticleSystem* pourEffect(int item) const { return effects_[size_t(item)]; }
    engine::Sprite* hand() const { return hand_.sprite(); }
    // The items the player can take now.
    std::vector<const engine::Node*> touchables() const;

protected:
    bool build() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    void setItemState(int item, ItemState state);
    void setPoured(int item);
    void setSpoonState(SpoonState state);

    void dragItem();
    void pour(int item);
    void afterPour(int item);
    void offerSpoon();
    void dropSpoon();
    void stir();
    void pasteReady();
    void sendBack(int item);

    static bool inBowl(engine::Vec2 p);

    // Indexed by haldi::Item (0 unused).
    std::array<engine::Sprite*, haldi::kItems + 1> panelItems_{};
    std::array<engine::Sprite*, haldi::kItems + 1> inHand_{};
    std::array<engine::ParticleSystem*, haldi::kItems + 1> effects_{};
    std::array<ItemState, haldi::kItems + 1> state_{};
    std::array<bool, haldi::kItems + 1> poured_{};
    // The bowl's fills: the turmeric, the wetted mix, the paste.
    std::array<engine::Sprite*, 3> fills_{};
    engine::Sprite* spoonInBowl_ = nullptr;
    HandPointer hand_;

    int selected_ = haldi::kNoItem;
    SpoonState spoon_ = SpoonState::NotInBowl;
    int stirCount_ = 0;
};
