#pragma once
// The user's folders, as the desktop's conventions (XDG) place them.
#include <filesystem>
#include <string>

namespace engine {

// $HOME, else the home folder of the user's account entry.
std::filesystem::path homeFolder();
// Where the game keeps its store and saved pictures: $XDG_DATA_HOME/velmora, else
// ~/.local/share/velmora. Not made here; the store and FileSearch make it on first use.
std::filesystem::path defaultWritableFolder();
// The user's pictures folder: $XDG_PICTURES_DIR, else the one named in the user-dirs.dirs file of
// $XDG_CONFIG_HOME (~/.config), else ~/Pictures.
std::filesystem::path userPicturesFolder();
// The local time as "yyyymmdd-hhmmss", for names of files kept aside or copied out.
std::string fileTimestamp();

}  // namespace engine
