#pragma once
// Particle descriptions from a table, written as XML property lists.
#include "Util.h"

#include <set>

namespace assetgen {

// Reads block `block` of the table at `tablePath` (text already read) and returns the property
// list. The texture must be one of `names` (the manifest's files). Throws SourceError.
std::string particlePlist(const std::string& table, const std::string& tablePath, const std::string& block,
                          const std::set<std::string>& names);

}  // namespace assetgen
