#pragma once
// The wedding ceremony (level 20), a fixed chain of steps in the mandap:
//  1. four ritual items dragged from the panel to their places (a preview shows where each goes);
//     2 s after the last drag with an item held, MatchesCome checks that all four are placed;
//  2. an iris closes and opens on the wedding party (the bride, the groom, the priest, a kitchen
//     girl and two boys; all but the priest are skeletons that idle and blink);
//  3. a match struck along the matchbox and carried, burning, to the altar: the fire flares up;
//  4. chhedachedi: a popup whose picture ties the knot of the bride's veil to the groom's stole, a
//     frame a tap, eight taps;
//  5. the garland put on the bride, then on the groom;  6. the mangalsutra on the bride;
//  7. sindoor: a close-up of the bride in a popup; the sindoor taken from the panel is stroked up
//     her parting (the rub mechanic: the strokes wipe a snapshot of the close-up off the line);
//  8. the progress step, Next and the share button.
// State lives in the named fields below; the opacities and tags the player sees (and the dump
// shows) are derived from them.
#include <functional>
#include <vector>

#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/rituals/WeddingRasamData.h"

namespace engine {
class Node;
class Skeleton;
class Sprite;
}  // namespace engine

class WeddingRasam : public LevelScene {
public:
    using Vec2 = engine::Vec2;

    // An item of the preparation: on the panel (icon 255, target hidden), held (icon 254, target
    // 200, the preview), placed (icon hidden and parked, target 255).
    enum class Item { OnPanel, Held, Placed };
    // The matchstick: waiting (tag 0), in the hand (1), delivered to the fire (3).
    enum class Match { Waiting, Held, Delivered };
    // The garland and the mangalsutra: not available (tag 5), waiting and pulsing (0), held (1).
    enum class Prop { Unavailable, Waiting, Held };
    // Whose neck the garland is for now.
    enum class Round { Bride, Groom };
    // The chhedachedi icon: usable (255), used (254).
    enum class Icon { Usable, Used };
    // The sindoor icon: the popup not opened yet (255), the sindoor put down (254), in the hand (253,
    // the painting flag), the line finished (253, as it was left).
    enum class Sindoor { Closed, Down, InHand, Done };

    WeddingRasam();

    const char* kind() const override { return "WeddingRasam"; }

    // The test that ends the preparation: with all four items placed, the party appears and the
    // matchbox comes up; otherwise nothing happens.
    void MatchesCome();

    // ---- state, for tests
    Item itemState(int n) const { return items_[size_t(n - 1)]; }
    int heldItem() const { return heldItem_; }
    Match matchState() const { return match_; }
    bool lit() const { return lit_; }
    Vec2 matchRest() const { return matchRest_; }
    int knotCounter() const { return knotCounter_; }
    Icon knotIcon() const { return knotIcon_; }
    Prop garlandState() const { return garland_; }
    Round garlandRound() const { return round_; }
    Prop mangalsutraState() const { return mangalsutra_; }
    Sindoor sindoorState() const { return sindoor_; }
    bool painting() const { return sindoor_ == Sindoor::InHand; }
    bool snapshotTaken() const { return snapshotTaken_; }
    RubToClear& rub() { return rub_; }

    engine::Sprite* itemIcon(int n) const { return itemIcons_[size_t(n - 1)]; }
    engine::Sprite* itemTarget(int n) const { return itemTargets_[size_t(n - 1)]; }
    engine::Node* figure(wedding::Figure f) const { return party_[size_t(f)]; }
    engine::Skeleton* bride() const;
    engine::Skeleton* groom() const;
    engine::Sprite* panel() const { return panel_; }
    engine::Sprite* iris() const { return iris_; }
    engine::Sprite* matchbox() const { return matchbox_; }
    engine::Sprite* matchstick() const { return matchstick_; }
    engine::Skeleton* flame() const { return flame_; }
    engine::Sprite* fire() const { return fire_; }
    engine::Sprite* knotIconNode() const { return knotIconNode_; }
    engine::Sprite* knotPopup() const { return knotPopup_; }
    engine::Sprite* knotPicture() const { return knotPicture_; }
    engine::Sprite* tiedKnot() const { return tiedKnot_; }
    engine::Sprite* garland() const { return garlandNode_; }
    engine::Sprite* mangalsutra() const { return mangalsutraNode_; }
    engine::Sprite* sindoorIcon() const { return sindoorIcon_; }
    engine::Sprite* sindoorPopup() const { return sindoorPopup_; }
    engine::Sprite* closeUp() const { return closeUp_; }
    engine::Sprite* sindoorLine() const { return sindoorLine_; }
    engine::Sprite* applicator() const { return applicator_; }
    engine::Sprite* shareButton() const { return share_; }
    // A popup child's box in the layer's coordinates (the holders are not window-sized).
    engine::Rect boxInLayer(const engine::Node* popupChild) const;

    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    void buildScene();
    void buildParty();
    void buildPanel();
    void buildRitualNodes();
    void buildPopups();
    engine::Sprite* popupChild(engine::Sprite* holder, const char* picture, Vec2 windowPoint, const char* name);
    void startIdleLoop(engine::Skeleton* figure);

    void setItem(int n, Item state);
    void setMatch(Match state);
    void setProp(engine::Sprite* node, Prop& field, Prop state);
    void setKnotIcon(Icon state);
    void setSindoor(Sindoor state);
    bool popupOpen(const engine::Sprite* holder) const;
    // A place below the screen, lowered by deeper(); and the slide down to such places.
    Vec2 below(Vec2 p) const { return {p.x, p.y - deeper_}; }
    Vec2 away() const { return {0, -(wedding::kAway + deeper_)}; }
    void pulse(engine::Sprite* node);
    void rest(float seconds);
    void bothHappy();
    void showSlot(engine::Skeleton* figure, const char* slot);

    // step 1
    void pickItem(int n);
    void dragItem();
    void dropItem();
    // step 3
    void pickMatch();
    void dragMatch();
    void strike(Vec2 finger);
    void carryToFire(Vec2 finger);
    void releaseMatch();
    // step 4
    void openKnot();
    void tapKnot();
    // steps 5 and 6
    void pickProp(engine::Sprite* node, Prop& field);
    void dragGarland();
    void dragMangalsutra();
    // The garland or the mangalsutra reached `spot`: `figure` wears it in `slot`, and `next` runs 2 s later.
    void putOn(engine::Sprite* node, Prop& field, engine::Skeleton* figure, const char* slot, Vec2 spot,
               std::function<void()> next);
    void releaseProp(engine::Sprite* node, Prop& field, Vec2 home);
    // step 7
    void openSindoor();
    void takeSindoor();
    void snapshot();
    void stroke();
    void sindoorDone();
    void putSindoorDown();
    // step 8
    void complete();
    void tapShare();

    RubToClear rub_;
    // How much more of the layer lies below the screen on this frame than on the usual ones.
    float deeper_ = 0;

    engine::Sprite* sky_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    std::vector<engine::Sprite*> itemIcons_, itemTargets_;
    std::vector<engine::Node*> party_;
    engine::Sprite* tiedKnot_ = nullptr;
    engine::Sprite* knotIconNode_ = nullptr;
    engine::Sprite* sindoorIcon_ = nullptr;
    engine::Sprite* fire_ = nullptr;
    engine::Sprite* matchbox_ = nullptr;
    engine::Sprite* matchstick_ = nullptr;
    engine::Skeleton* flame_ = nullptr;
    engine::Sprite* garlandNode_ = nullptr;
    engine::Sprite* mangalsutraNode_ = nullptr;
    engine::Sprite* iris_ = nullptr;
    engine::Sprite* knotPopup_ = nullptr;
    engine::Sprite* knotPicture_ = nullptr;
    engine::Sprite* applicator_ = nullptr;
    engine::Sprite* sindoorPopup_ = nullptr;
    engine::Sprite* closeUp_ = nullptr;
    engine::Sprite* sindoorLine_ = nullptr;

    std::vector<Item> items_;
    int heldItem_ = 0;
    Vec2 heldSlot_;
    Match match_ = Match::Waiting;
    bool lit_ = false;
    Vec2 matchRest_ = wedding::kMatchRest;
    Vec2 strikeOrigin_ = wedding::kMatchRest;
    int knotCounter_ = wedding::kKnotIdle;
    Icon knotIcon_ = Icon::Usable;
    Prop garland_ = Prop::Unavailable;
    Round round_ = Round::Bride;
    Prop mangalsutra_ = Prop::Unavailable;
    Sindoor sindoor_ = Sindoor::Closed;
    bool snapshotTaken_ = false;
};
