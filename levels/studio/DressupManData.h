#pragma once
// Places and timings of the groom dress-up level, in the level layer's own unscaled coordinates.
#include "engine/base/Geometry.h"
#include "levels/common/ThumbnailPanel.h"

namespace dressupman {

inline constexpr int kGroomZ = 2;
inline constexpr int kEffectZ = 100000;
inline constexpr int kButtonZ = 100;

// The outfits on offer, and the one the groom wears when the look slot holds nothing usable.
inline constexpr int kOutfits = 10;
inline constexpr int kDefaultOutfit = 1;
// The look slot the groom's outfit is read from (shared with the bride's first makeup layer).
inline constexpr int kOutfitSlot = 11;

// Done and share sit on the row of the overlay's Next button.
inline constexpr float kDoneX = 715;
inline constexpr float kShareX = 615;

inline constexpr engine::Vec2 kBackdrop{690, 505};
inline constexpr float kBackdropScaleY = 0.79f;

// The groom layer sits at (kGroomX, -iWidth + kGroomY); the shared picture shows it at
// (0, kGroomY), so that he stands clear of the left edge and is not cut at the feet.
inline constexpr float kGroomX = -35;
inline constexpr float kGroomY = -100;
inline constexpr engine::Vec2 kOutfitAt{375.31f, 492.71f};
inline constexpr engine::Vec2 kFaceAt{376, 950};

// The item panel: a vertical scroll view that slides in from the right; item n sits at
// (57.5, 80 + 150 (n - 1)) inside it (57.5 is half its width). Its opening show (no sound) lasts
// 5 s in all before it takes choices.
inline constexpr ThumbnailPanel::Config kPanel{
    .start = {950, 210},
    .slide = 300,
    .size = {115, 605},
    .inner = {115, 1520},
    .buttonSize = {100, 100},
    .itemScale = 1,
    .items = kOutfits,
    .firstItem = {57.5f, 80},
    .itemStep = {0, 150},
    .entrySound = nullptr,
    .showWait = 1.0f,
    .showScrollDown = 0.5f,
    .showPause = 1.0f,
    .showSlide = 1.0f,
    .showScrollUp = 2.0f,
    .showSettle = 2.0f,
};

inline constexpr engine::Vec2 kChoiceSparkle{368, 484};
inline constexpr float kPraiseDelay = 0.5f;

}  // namespace dressupman
