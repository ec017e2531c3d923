#pragma once
// The title screen: title, bride and groom, Play, and the sound, share, rate and More Games buttons.
#include "app/SceneFrame.h"

namespace engine {
class Sprite;
}

class HomeScreen : public SceneFrame {
public:
    const char* kind() const override { return "HomeScreen"; }

    // Starts the right character's endless hop (2.0 s after creation).
    void IdelEffect();
    // On to the level map (1.5 s after Play).
    void ReplaceScene();

protected:
    bool build() override;
    bool onTouchBegan() override;
    void onBackKey() override;

private:
    void startTitleEntrance();
    void startPlayIdle();
    void startCornerPulse();
    void applySound();
    void tapPlay();
    void tapRate();
    void tapMoreGames();
    void tapShare();
    void tapSound();

    engine::Sprite* background_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* play_ = nullptr;
    engine::Sprite* leftCharacter_ = nullptr;
    engine::Sprite* rightCharacter_ = nullptr;
    engine::Sprite* sound_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* rate_ = nullptr;
    engine::Sprite* moreGames_ = nullptr;
};
