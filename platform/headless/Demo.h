#pragma once
// The demo: plays the walkthrough scripts in level order from a fresh writable folder, as a new
// player would, saves a screenshot at the end of each level and one contact sheet of them all.
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/headless/Session.h"

namespace velmora {

struct DemoOptions {
    std::filesystem::path walkthrough = defaultWalkthroughFolder();
    std::filesystem::path out = "demo";
    SessionOptions session;
    // Called after every frame (the window presents it and keeps real time); empty runs flat out.
    std::function<void(Session&)> onFrame;
    // Called when a level's script has ended, before its Next is tapped (a test looks at the game).
    std::function<void(Session&, int level)> afterLevel;
};

struct DemoResult {
    int status = 0;
    std::string error;
    std::vector<std::filesystem::path> shots;
    std::filesystem::path contactSheet;
    // Content the game asked for and did not find, over the whole demo.
    std::set<std::string> missing;
    // The highest unlocked level after each level's script (as the store said).
    std::vector<std::pair<int, int>> unlockedAfter;
};

// The walkthrough's file for a level: "level07.txt"; the way from the title to the map: "start.txt".
std::filesystem::path levelScript(const std::filesystem::path& dir, int level);

DemoResult runDemo(const DemoOptions& options, std::ostream& log);

// Lays pictures out in a grid of thumbnails (a quarter of their size) and writes one PNG.
bool writeContactSheet(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& out);

}  // namespace velmora
