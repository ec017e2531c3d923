#pragma once
// Where the game finds its content and its walkthrough scripts. An installed game keeps them beside
// itself (PREFIX/bin/velmora and PREFIX/share/velmora); a game run from its build tree finds the tree
// it was built in. VELMORA_ASSETS and VELMORA_WALKTHROUGH override both, and --assets overrides all.
#include <filesystem>

namespace velmora {

// VELMORA_ASSETS if set; else PREFIX/share/velmora beside the running program if it is there; else
// the build tree's generated assets.
std::filesystem::path defaultAssetFolder();
// VELMORA_WALKTHROUGH if set; else PREFIX/share/velmora/walkthrough beside the running program;
// else the source tree's walkthrough/.
std::filesystem::path defaultWalkthroughFolder();

}  // namespace velmora
