#pragma once
// Makes every output of a manifest: in parallel, skipping entries whose inputs did not change.
#include "Manifest.h"
#include "Sound.h"

namespace assetgen {

struct BuildOptions {
    fs::path source;     // the assets folder
    fs::path out;        // the asset tree: <out>/<folder>/<name>
    unsigned jobs = 0;   // 0: one per hardware thread
    bool force = false;  // make everything again
};

struct BuildResult {
    int made = 0, upToDate = 0, removed = 0;
    std::vector<std::string> errors;  // "name (where): reason"
};

BuildResult build(const Manifest& manifest, const BuildOptions& options);

}  // namespace assetgen
