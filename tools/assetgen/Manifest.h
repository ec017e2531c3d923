#pragma once
// The content manifest: which files the game loads, where they live and how each is made.
// The format is described in assets/README.md.
#include "Util.h"

#include <set>
#include <string>
#include <vector>

namespace assetgen {

enum class Kind { Picture, Sound, Voice, Particles, Skeleton, Font, File };

// One file written into the asset tree.
struct Output {
    std::string name;
    std::string role;  // picture, sound, particles, skeleton, atlas, page, font
    int width = 0;     // pictures with a manifest size; 0 otherwise
    int height = 0;
};

struct Entry {
    Kind kind = Kind::Picture;
    std::string name;    // the entry's file name (the first output)
    std::string folder;  // one of assetFolders()
    int width = 0, height = 0;
    std::string source;  // template, recipe, spoken text, table, description or file, by kind
    Params params;       // key=value columns; "n" holds the number of an expanded name
    std::string where;   // "manifest-file:line", for messages
    std::vector<Output> outputs;

    // Everything that defines the entry, for its stamp.
    std::string canonical() const;
};

struct Manifest {
    std::vector<Entry> entries;
    std::set<std::string> names;  // every output name
};

// The 21 folders the game searches, in its order.
const std::vector<std::string>& assetFolders();

// Reads `file` (relative to `root`) with everything it includes. Throws SourceError naming the
// file and line of the first fault.
Manifest loadManifest(const fs::path& root, const std::string& file = "manifest");
// The same for text in hand, named `file` in messages; its includes are read under `root`.
Manifest parseManifest(const std::string& text, const fs::path& root, const std::string& file = "manifest");

const char* kindName(Kind kind);

}  // namespace assetgen
