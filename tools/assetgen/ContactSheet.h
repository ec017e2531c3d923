#pragma once
// One picture that shows every generated picture of the tree, for checking the look at a glance.
#include "Manifest.h"

namespace assetgen {

// `filter`: only names containing it (empty: all).
void writeContactSheet(const Manifest& manifest, const fs::path& out, const fs::path& file, const std::string& filter);

}  // namespace assetgen
