/*
 * Defines the process-wide state and a reset that repeats the start values by hand, so a new
 * variable or a changed start value has to be entered in both places.
 */
#include "app/Globals.h"

#include <algorithm>
#include <iterator>

int SelectedView = 0;
bool isHandView = false;
int SeletedDesign = 0;
int SelectedHair = 0;
int MaintainedItem[kLookSlots] = {};
int LevelY = 0;
bool isFirst = true;
bool music = true;
bool isIphone = false;
bool isIphoneX = false;
int iWidth = 0;
int iWidthX = 0;
float BtnX = 0;

void ResetGlobals() {
    SelectedView = 0;
    isHandView = false;
    SeletedDesign = 0;
    SelectedHair = 0;
    std::fill(std::begin(MaintainedItem), std::end(MaintainedItem), 0);
    LevelY = 0;
    isFirst = true;
    music = true;
    // The device class is cleared too, until launch sets it again.
    isIphone = false;
    isIphoneX = false;
    iWidth = 0;
    iWidthX = 0;
    BtnX = 0;
}
