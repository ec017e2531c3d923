// The asset manifest. Its includes are looked up in an empty folder, so an input reads no other file.
#include <stdlib.h>

#include <filesystem>

#include "Manifest.h"
#include "fuzz/FuzzTarget.h"

namespace {
// One empty folder for the life of the process.
struct EmptyRoot {
    std::filesystem::path path;
    EmptyRoot() {
        std::string name = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        path = name;
    }
    ~EmptyRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
const std::filesystem::path& emptyRoot() {
    static const EmptyRoot root;
    return root.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        assetgen::Manifest m = assetgen::parseManifest(fuzz::text(data, size), emptyRoot());
        for (const auto& e : m.entries) {
            FUZZ_CHECK(!e.outputs.empty() && !e.folder.empty());
            for (const auto& o : e.outputs) FUZZ_CHECK(m.names.count(o.name) == 1);
        }
    } catch (const assetgen::SourceError&) {
        // A fault in the text, said with its file and line: what the generator reports.
    }
    return 0;
}
