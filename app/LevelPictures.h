#pragma once
// The pictures each level shows, listed in "level-pictures.txt" (made from the walkthroughs and
// kept current by the walkthrough test), so that they can be decoded before the level starts.
#include <istream>
#include <map>
#include <string>
#include <vector>

// Lines "N path": a level number, one blank, a path below the asset root (blanks allowed in it);
// "#" starts a comment line. Lines of any other form are passed over.
std::map<int, std::vector<std::string>> ParseLevelPictures(std::istream& in);

// Has the picture store that new texture caches keep their pictures in (the window's) decode level
// N's pictures ahead, so that the change into the level finds them decoded. Nothing happens
// without such a store (the headless runner and the tests decode as they go) or without the list.
void DecodeLevelPicturesAhead(int level);

// The same as the level starts: what the map had no time to decode (or a level other than the
// newest) is decoded now, on several workers, and this returns when it is done.
void DecodeLevelPicturesNow(int level);
