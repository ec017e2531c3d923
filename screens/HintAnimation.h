#pragma once
// The overlay every level puts on top of itself: Menu and Next buttons, the pointing hand, the
// praise voice, celebration particles and the level's Back key.
#include "app/SceneFrame.h"

namespace engine {
class Sprite;
}

class HintAnimation : public SceneFrame {
public:
    // The celebration particle's tag on the overlay.
    static constexpr int kParticleTag = 100;

    const char* kind() const override { return "HintAnimation"; }

    // The hand jumps to `from` and slides to `to` over `duration`, for ever, after `delay`.
    void OneWayHint(engine::Vec2 from, engine::Vec2 to, float rotation, float duration, float delay);
    // As OneWayHint, then slides back to `from` over `duration`.
    void TwoWayHint(engine::Vec2 from, engine::Vec2 to, float rotation, float duration, float delay);
    // The hand blinks at `position` (the second argument is not used).
    void BlinkHint(engine::Vec2 position, float unused = 0);
    void HideHint();
    // A praise voice after `delay`, at most one in any 2 s.
    void Appriciations(float delay);
    // A celebration particle after `delay`: full screen, or a sparkle at `position`.
    void ResetParticle(bool full, engine::Vec2 position, float delay);
    // The Next button's pulse after `delay` (the level sets its scale to 1 first).
    void ShowNextButton(float delay);
    void HideUI();
    void ShowUI();
    void ResetVocal();

    engine::Sprite* menuButton() const { return menu_; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* hand() const { return hand_; }
    bool praiseLocked() const { return praiseLock_; }

protected:
    bool build() override;
    bool onTouchBegan() override;
    void onBackKey() override;

private:
    // The hand jumps to `from` and slides to `to` (and back) for ever, after `delay`.
    void slideHint(engine::Vec2 from, engine::Vec2 to, float rotation, float duration, float delay, bool andBack);

    engine::Sprite* menu_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::Sprite* hintTimer_ = nullptr;
    engine::Sprite* particleTimer_ = nullptr;
    bool praiseLock_ = false;
};

// What every level does when its last task is done: shows Next and, `celebrationDelay` seconds
// later, the full-screen celebration.
void ShowLevelDone(HintAnimation* overlay, float celebrationDelay = 0);
