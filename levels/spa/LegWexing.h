#pragma once
// The waxing level: the bride's arms (level 3) or legs (level 6) go from hairy to smooth in seven
// tool steps, one tool on the panel at a time: foam and shower (rubbed on and off with the rub
// mechanic), the towel wiping 21 of the 22 drops, the tweezer plucking the 14 stray hairs, the wax
// (rubbed on), eight white strips placed and pulled off one by one, and the soothing cream: the jar
// set down beside one limb, tapped, and rubbed in with the finger, then the same for the other.
// isHandView chooses the limb (wexing::kHands or wexing::kLegs).
#include <string>
#include <vector>

#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/common/ToolSteps.h"
#include "levels/common/WaterDrops.h"
#include "levels/spa/LegWexingData.h"

namespace engine {
class Sprite;
}  // namespace engine

class LegWexing : public LevelScene {
public:
    LegWexing();

    const char* kind() const override { return "LegWexing"; }
    const wexing::Variant& variant() const { return variant_; }

    // The snapshot of the look the next rub tool changes: 1 the hairy limb (foam goes on), 2 the
    // foam (the shower washes it off), 3 the plucked limb (wax goes on).
    void render(int kind);
    // Slides the finished tool out and the next in (groups 1 to 4).
    void toolchange(int group);
    // The tool in hand flies back to the panel; a finished tool's thumbnail goes home for good.
    void toolback(int tool, bool done);
    // The end of the tweezer step, once all 14 hairs are out.
    void HairComplete();
    // The pointing hand's rubbing hint for the foam and the wax, and hiding it with the ring markers.
    void ShowHint();
    void HideHint();

    // ---- state, for tests
    RubToClear& rub() { return rub_; }
    ToolPanel& panel() { return panel_; }
    const ToolPanel& panel() const { return panel_; }
    int dropsWiped() const { return dropsWiped_; }
    bool dropWet(int i) const { return drops_.wet(i); }
    int hairsPlucked() const { return plucked_; }
    int stripsPlaced() const { return stripsPlaced_; }
    bool stripPlaced(int i) const { return stripPlaced_[i]; }
    // The placed strip that waits for its pull (1..8), 0 for none; the strip being pulled.
    int waitingStrip() const { return stripWaiting_ ? lastPlaced_ : 0; }
    int pullingStrip() const { return pulling_; }
    int jarTaps() const { return jarTaps_; }
    int creamSide() const { return creamSide_; }
    // The finger rubs the cream in on one side; no tool can be picked meanwhile.
    bool rubbingCream() const { return fingerRub_[0] || fingerRub_[1]; }
    bool completed() const { return completed_; }

    std::vector<const engine::Node*> touchables() const override { return panel_.onPanel(); }

protected:
    bool buildLevel() override;
    void buildFitted() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    // What each tool does beyond following the finger: on the pick, on every drag. One row a slot.
    static const ToolSteps<LegWexing> kSteps[wexing::kPanelSize];

    void buildLimb();
    void buildPanel();
    engine::Sprite* areaSprite(const std::string& picture, engine::Vec2 at, int z, const std::string& name,
                               bool right);
    void addDrop(engine::Vec2 at);
    void makeWaxLayers();

    // ---- the touch-down
    bool pick(engine::Vec2 touch);
    void armStrip(engine::Vec2 touch);
    void tapJar(engine::Vec2 touch);

    // ---- the tools' own steps (rows of kSteps): rings on what the tool can take, and the drags
    void ringHairs();
    void ringStrips();
    void ringSides();
    void ringOn(int ring, engine::Vec2 at);
    void rubFoam();
    void rubShower();
    void wipe();
    void pluck();
    void rubWax();
    void placeStrip();
    void carryJar();
    // ... and on every drag, whatever is in hand
    void rubCream();
    void pullStrip(engine::Vec2 touch);

    // The foam's and the shower's common end.
    void rubStepDone();
    void towelDone();
    void waxDone();
    void pull(int strip);
    void creamSideDone(int side);
    // After a side's cream and redness have faded: the level ends once both have.
    void levelEndTest(int side);

    bool allPainShown() const;
    // A sparkle on one side's foam patch, or on both.
    void sparkle(int side);
    void sparkles();
    void startHop(int tool);
    void stopHop(int tool);
    void parkMarker();

    const wexing::Variant& variant_;
    RubToClear rub_;
    ToolPanel panel_;

    engine::Sprite* limb_ = nullptr;
    engine::Sprite* panelBack_ = nullptr;
    engine::Sprite* hair_[wexing::kAreas] = {};
    engine::Sprite* pain_[wexing::kAreas] = {};
    engine::Sprite* wax_[wexing::kAreas] = {};
    engine::Sprite* strips_[wexing::kAreas] = {};
    engine::Sprite* foam_[2] = {};
    engine::Sprite* cream_[2] = {};
    engine::Sprite* finger_ = nullptr;
    engine::Sprite* stubble_[wexing::kStubbleHairs] = {};
    engine::Sprite* rings_[wexing::kStubbleHairs] = {};
    WaterDrops drops_;

    int dropsWiped_ = 0;
    int plucked_ = 0;
    bool hairPlucked_[wexing::kStubbleHairs] = {};
    int stripsPlaced_ = 0;
    bool stripPlaced_[wexing::kAreas] = {};
    int lastPlaced_ = 0;        // 1..8, 0 = none
    bool stripWaiting_ = false;  // the strip placed last waits for its pull
    int pulling_ = 0;            // the strip armed for a pull, 1..8
    engine::Vec2 pullFrom_;
    bool jarWaiting_ = false;  // the jar stands beside a side, waiting for its tap
    bool sideStarted_[2] = {};  // the jar has been set down beside this side
    int jarTaps_ = 0;
    int creamSide_ = 0;  // 1 or 2
    bool fingerRub_[2] = {};
    bool completed_ = false;
};
