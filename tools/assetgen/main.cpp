// velmora-assetgen: builds the game's asset tree from assets/ (see assets/README.md).
//   velmora-assetgen --source assets --out build/assets [-j N] [--force]
//                    [--manifest FILE] [--list] [--contact-sheet FILE [--contact-filter TEXT]]
#include "Build.h"
#include "ContactSheet.h"

#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace assetgen;

namespace {

// Returns 2 so that main can tell a bad command line from a failed run, which exits with 1.
int usage(const char* problem) {
    std::fprintf(stderr,
                 "assetgen: %s\nusage: velmora-assetgen --source DIR [--out DIR] [-j N] [--force] [--manifest FILE]\n"
                 "                        [--list] [--contact-sheet FILE] [--contact-filter TEXT]\n",
                 problem);
    return 2;
}

}  // namespace

// Reads the options, loads the manifest, then either lists it or builds it and, if asked, draws a
// contact sheet from the result. Each stage runs only if the one before it succeeded. Results go
// to stdout and problems to stderr, so the list can be piped.
int main(int argc, char** argv) {
    BuildOptions options;
    std::string manifestFile = "manifest", sheet, sheetFilter;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves `i` past it. The && in the tests below calls it only
        // once the option's name has matched, so other options lose nothing. An option at the very
        // end gets null, fails its test and falls through to the last branch, hence "incomplete"
        // in that message. The argument is taken as it is: "--out --force" names a folder --force.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--source" && (v = value())) options.source = v;
        else if (arg == "--out" && (v = value())) options.out = v;
        else if ((arg == "-j" || arg == "--jobs") && (v = value())) {
            // atoi gives 0 for text that doesn't start with a number, which the range test then
            // refuses.
            const int jobs = std::atoi(v);
            if (jobs < 1 || jobs > 256) return usage("-j takes a number from 1 to 256");
            options.jobs = static_cast<unsigned>(jobs);
        } else if (arg == "--manifest" && (v = value())) manifestFile = v;
        else if (arg == "--contact-sheet" && (v = value())) sheet = v;
        else if (arg == "--contact-filter" && (v = value())) sheetFilter = v;
        else if (arg == "--force") options.force = true;
        else if (arg == "--list") list = true;
        else return usage(("unknown or incomplete option " + arg).c_str());
    }
    if (options.source.empty()) return usage("--source is required");
    if (!list && options.out.empty()) return usage("--out is required");

    Manifest manifest;
    try {
        manifest = loadManifest(options.source, manifestFile);
    } catch (const SourceError& e) {
        std::fprintf(stderr, "assetgen: error: %s\n", e.what());
        return 1;
    }
    // Listing needs only the manifest, so it returns before the image library is started and
    // before anything is built, and --out may be left out.
    if (list) {
        // folder, name, role, size: one output a line, for the tests and for people.
        for (const auto& entry : manifest.entries)
            for (const auto& output : entry.outputs) {
                if (output.width > 0)
                    std::printf("%s\t%s\t%s\t%dx%d\n", entry.folder.c_str(), output.name.c_str(), output.role.c_str(),
                                output.width, output.height);
                else
                    std::printf("%s\t%s\t%s\t-\n", entry.folder.c_str(), output.name.c_str(), output.role.c_str());
            }
        return 0;
    }

    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const auto start = std::chrono::steady_clock::now();
    BuildResult result;
    try {
        result = build(manifest, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: error: %s\n", e.what());
        return 1;
    }
    // Covers the build alone, without loading the manifest or drawing the contact sheet.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A build can fail in two ways: by an exception, caught above, or by errors gathered in the
    // result. Gathered errors are all printed before the exit, and no contact sheet is drawn.
    if (!result.errors.empty()) {
        for (const auto& error : result.errors) std::fprintf(stderr, "assetgen: error: %s\n", error.c_str());
        std::fprintf(stderr, "assetgen: stopped; nothing further was made\n");
        return 1;
    }
    std::printf("assetgen: %zu entries: %d made, %d up to date", manifest.entries.size(), result.made, result.upToDate);
    if (result.removed) std::printf(", %d stale files removed", result.removed);
    std::printf(" (%.2f s)\n", seconds);
    // The summary is already printed at this point, so a failed contact sheet still exits with 1
    // although the build itself succeeded.
    if (!sheet.empty()) {
        try {
            writeContactSheet(manifest, options.out, sheet, sheetFilter);
            std::printf("assetgen: contact sheet %s\n", sheet.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: error: contact sheet: %s\n", e.what());
            return 1;
        }
    }
    IMG_Quit();
    return 0;
}
