#pragma once
// The game's process-wide state. Scenes never pass arguments to each other: each scene reads
// what it needs from these, which the scene before it has set. None of them is saved.

// Level being played, 1 to 21.
extern int SelectedView;
// Variant of a two-variant level: 1 = hand (or first), 0 = foot/leg (or second).
extern bool isHandView;
// Mehndi design chosen in the mehndi level (0 = none yet).
extern int SeletedDesign;
// Hairstyle 1 to 6 chosen on the hairstyle cards.
extern int SelectedHair;
// Look slots: 1 dress, 11 to 15 makeup layers (11 also the groom's outfit), 21 to 26 adornments.
inline constexpr int kLookSlots = 50;
extern int MaintainedItem[kLookSlots];
// Vertical position of the level map's scrolling layer, kept between visits.
extern int LevelY;
// The level map has not yet been shown in this process.
extern bool isFirst;
// Sound on (1) or off (0).
extern bool music;

// Device class, set at launch from the frame size.
extern bool isIphone;
extern bool isIphoneX;
extern int iWidth;
extern int iWidthX;
extern float BtnX;

// Gives every global its start value, as at process start (tests start each run afresh with it).
void ResetGlobals();
