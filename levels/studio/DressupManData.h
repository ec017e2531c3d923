#pragma once
// Places and timings of the groom dress-up level, in the level layer's own unscaled coordinates.
#include "engine/base/Geometry.h"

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

// The item panel: a vertical scroll view that slides in from the right.
inline constexpr engine::Vec2 kPanelStart{950, 210};
inline constexpr float kPanelSlide = 300;
inline constexpr engine::Size kPanelSize{115, 605};
inline constexpr engine::Size kPanelInner{115, 1520};
inline constexpr engine::Size kItemSize{100, 100};
// Item n sits at (kItemX, kItemFirstY + kItemStep * (n - 1)) inside the panel.
inline constexpr float kItemX = 57.5f;
inline constexpr float kItemFirstY = 80;
inline constexpr float kItemStep = 150;

// Opening show of the panel: 5 s in all before it takes choices.
inline constexpr float kShowWait = 1.0f;
inline constexpr float kShowScrollDown = 0.5f;
inline constexpr float kShowPause = 1.0f;
inline constexpr float kShowSlide = 1.0f;
inline constexpr float kShowScrollUp = 2.0f;
inline constexpr float kShowSettle = 2.0f;

inline constexpr engine::Vec2 kChoiceSparkle{368, 484};
inline constexpr float kPraiseDelay = 0.5f;

}  // namespace dressupman
