#pragma once
// Tables of the photo studio (level 21), in the level layer's own unscaled coordinates. Values that
// move with the device class (iWidth, iWidthX) are written as a base plus the rule in
// Photograph.cpp.
#include "engine/base/Geometry.h"
#include "levels/common/ThumbnailPanel.h"

namespace photograph {

using engine::Vec2;

// What the player did last; objects can be added, picked up and dragged only while setting up.
enum Mode {
    kFree = 0,              // at the start and after the back arrow
    kBackgroundsTapped = 1,
    kObjectsTapped = 2,
    kCoupleShown = 3,       // after Done: the couple, the camera and the back arrow
};

// ---- z-orders
inline constexpr int kCoupleZ = 0;  // the bride's two layers (the groom's is at 2, GroomDressed.h)
inline constexpr int kObjectZ = 90;
inline constexpr int kCoverZ = 98;
inline constexpr int kFlashZ = 99;
inline constexpr int kMainButtonZ = 99;
inline constexpr int kButtonZ = 100;
inline constexpr int kScrollZ = 200;
// Within the black cover: its black backdrop, the frame; the photo under the frame picture.
inline constexpr int kBackdropZ = 98;
inline constexpr int kFrameZ = 99;
inline constexpr int kPhotoZ = -1;

// ---- buttons along the top, on the row of the overlay's Menu and Next buttons
inline constexpr float kButtonRowY = 900;
inline constexpr Vec2 kClose{53, kButtonRowY};  // where the Menu button stands: drop an object here
inline constexpr float kCloseScale = 0.7f;
inline constexpr Vec2 kShare{53, kButtonRowY};
// Done and Next wholly on screen: Done is 104 wide and Next 88, so x 725 would leave 9 and 1 units
// of them off the right edge.
inline constexpr Vec2 kDone{715, kButtonRowY};
inline constexpr float kNextX = 724;
inline constexpr float kTallNextBaseY = 885;  // on the tall frame Next goes to 885 + iWidthX
inline constexpr Vec2 kBackArrow{53, 820};    // "Btnnext.png" mirrored, 80 below the Menu button
inline constexpr Vec2 kCamera{384, 193};

// ---- the flash, over the whole screen
inline constexpr Vec2 kFlash{384, 650};
inline constexpr float kFlashScale = 1.5f;
inline constexpr float kFlashHold = 0.15f;
inline constexpr float kFlashFade = 0.1f;

// ---- the backgrounds and the objects buttons: they wait, then slide right onto the screen
struct SlidingButton {
    const char* picture;
    Vec2 start;
    float wait;
};
inline constexpr SlidingButton kBackgroundsButton{"PGMainButton1.png", {-220, 505}, 0.3f};
inline constexpr SlidingButton kObjectsButton{"PGMainButton2.png", {-220, 365}, 0.5f};
inline constexpr float kMainSlide = 300;
inline constexpr float kMainSlideSeconds = 0.3f;

// ---- the four kinds of objects: button k (and every object of kind k) shows "PGObject%d.png"
inline constexpr int kObjectKinds = 4;
inline constexpr const char* kObjectPicture = "PGObject%d.png";
inline constexpr Vec2 kObjectButtons[kObjectKinds] = {{688, 645}, {688, 505}, {688, 365}, {688, 225}};
inline constexpr float kObjectButtonScale = 0.75f;  // while shown; 0 while hidden

// ---- the backgrounds: "PG%d.jpg", chosen in a vertical panel of ten buttons (tags 11 to 20,
// "PGThumb1%d.png"); button n at (150, 125 + 250 (n - 1)) inside, so button 1 is at the bottom.
// The panel waits closed at (1000, 50) and opens 500 to the left.
inline constexpr int kBackgrounds = 10;
inline constexpr const char* kBackgroundPicture = "PG%d.jpg";
inline constexpr const char* kBackgroundThumb = "PGThumb1%d.png";
inline constexpr int kBackgroundTagBase = 10;  // background n has tag 10 + n
inline constexpr ThumbnailPanel::Config kBackgroundsPanel{
    .start = {1000, 50},
    .slide = 500,
    .size = {300, 730},
    .inner = {300, 2500},
    .buttonSize = {100, 100},
    .itemScale = 1,
    .items = kBackgrounds,
    .firstTag = kBackgroundTagBase + 1,
    .firstItem = {150, 125},  // 150 is half the panel's width
    .itemStep = {0, 250},
};
inline constexpr float kPanelSlideSeconds = 0.5f;
inline constexpr float kPanelScrollSeconds = 0.5f;

// ---- the frames: "PGFrame%d.png", chosen in a horizontal strip of ten buttons (tags 1 to 10, the
// frame pictures at 0.16); button n at (80 + 150 (n - 1), 75) inside. The strip waits out of sight
// and rises by 1024 once the photo is framed. Each button's hit area is its picture as seen (the
// frame's 608 x 768 at 0.16): a 100 x 100 box at that scale would answer only in the 16 units in
// the middle of a frame 97 wide.
inline constexpr int kFrames = 10;
inline constexpr const char* kFramePicture = "PGFrame%d.png";
inline constexpr float kFrameButtonScale = 0.16f;
inline constexpr ThumbnailPanel::Config kFramesStrip{
    .direction = engine::ScrollView::Direction::Horizontal,
    .start = {0, -1024},
    .size = {1024, 150},
    .inner = {1771.52f, 150},
    .buttonSize = {608, 768},
    .itemScale = kFrameButtonScale,
    .items = kFrames,
    .firstItem = {80, 75},  // 75 is half the strip's height
    .itemStep = {150, 0},
};
inline constexpr float kStripRise = 1024;
inline constexpr float kStripFirstScrollWait = 0.2f;  // then to its right end at once
inline constexpr float kStripRiseWait = 0.3f;
inline constexpr float kStripRiseSeconds = 0.3f;
inline constexpr float kStripScrollSeconds = 0.5f;  // to its left end once risen
static_assert(kFramesStrip.firstItem.x + kFramesStrip.itemStep.x * (kFrames - 1) < kFramesStrip.inner.width);
static_assert(kBackgroundsPanel.firstItem.y + kBackgroundsPanel.itemStep.y * (kBackgrounds - 1) <
              kBackgroundsPanel.inner.height);

// A scroll "at once" (without easing).
inline constexpr float kQuickScroll = 0.01f;

// ---- the couple, hidden (scale 0) until Done. The bride's body layer stands at
// (-100, -0.3 iWidth) and her head layer at (-90, 262 - 0.3 iWidth); on the tall frame 0.8 iWidthX
// replaces 0.3 iWidth. The groom's layer stands at (120, -150) on every frame.
inline constexpr float kBodyX = -100;
inline constexpr float kHeadX = -90;
inline constexpr float kHeadBaseY = 262;
inline constexpr double kUsualDrop = 0.3;  // times iWidth
inline constexpr double kTallDrop = 0.8;   // times iWidthX
inline constexpr Vec2 kGroom{120, -150};

// ---- the photo: the window drawn at design scale, saved, and shown 1 s later in the frame
inline constexpr const char* kPhotoFile = "Ornavelle.png";
inline constexpr float kPhotoScale = 0.62f;
inline constexpr Vec2 kPhotoInFrame{304, 384};
inline constexpr float kFramedViewDelay = 1.0f;
// The level opens no level after it; the photo only clears the map's mark of a newly opened house.
inline constexpr int kNewOpenAfterPhoto = 22;

// ---- touch guards
inline constexpr float kButtonGuard = 1.0f;
inline constexpr float kPhotoGuard = 3.0f;  // also after each share
inline constexpr float kShareDelay = 0.3f;

}  // namespace photograph
