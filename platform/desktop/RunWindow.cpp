// The game, or the demo, in a desktop window.
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/graphics/PictureStore.h"
#include "engine/storage/UserFolders.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/Demo.h"
#include "platform/headless/Session.h"

using namespace velmora;

namespace {

// The process's picture store keeps what scenes decode (the least recently used go first), so a
// return to the map or to a level seen before does not decode again. The title screen's and the
// map's pictures are decoded ahead at the start, and the map has the newest level's decoded while
// it is up (app/LevelPictures.h). Its budget is VELMORA_PICTURE_STORE_MB, 128 MB unless set: the
// map and the heaviest level (63 MB of pictures) fit beside each other, and the demo in the window
// stays under 200 MB with no frame over 33 ms (docs/performance.md).
void decodePicturesAhead(const engine::FileSearch& search) {
    size_t megabytes = 128;
    if (const char* v = std::getenv("VELMORA_PICTURE_STORE_MB"); v && std::atoi(v) > 0) megabytes = size_t(std::atoi(v));
    auto& store = engine::PictureStore::shared();
    store.setBudget(megabytes << 20);
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"MainScreen", "LevelScreen", "common", "Particles"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(search.assetRoot() / folder, ec)) {
            std::string ext = entry.path().extension().string();
            if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path());
        }
    }
    store.decodeAhead(std::move(files));
}

}  // namespace

int runWindow(const CommandLine& cl) {
    // Pictures are large blocks that come and go with scenes: each gets pages of its own and gives
    // them back when freed. (The C library otherwise raises this threshold after the first such
    // free, and later pictures stay in its heaps, freed but held, which a long run pays for.)
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    engine::PictureStore::setForNewCaches(&engine::PictureStore::shared());
    DesktopWindowOptions w;
    w.frame = cl.session.frame;
    w.maxFrames = cl.frames;

    if (cl.mode == CommandLine::Mode::Demo) {
        DesktopWindow window(w);
        std::string error;
        if (!window.open(error)) {
            std::cerr << "velmora: " << error << "\n";
            return 1;
        }
        DemoOptions demo;
        demo.out = cl.out;
        demo.session = cl.session;
        demo.session.dataDir.clear();
        if (!demo.session.seed) demo.session.seed = 1;
        bool ahead = false;
        demo.onFrame = [&](Session& s) {
            if (!std::exchange(ahead, true)) decodePicturesAhead(s.engine().files());
            window.attach(s.engine(), s.compositor());
            if (!window.presentFrame()) s.engine().end();
        };
        DemoResult r = runDemo(demo, std::cout);
        if (r.status != 0) std::cerr << "velmora: demo stopped: " << r.error << "\n";
        return r.status;
    }

    SessionOptions options = cl.session;
    options.desktop = true;
    // A player's progress is kept in the user's data folder unless --data names another.
    if (options.dataDir.empty()) options.dataDir = engine::defaultWritableFolder();
    Session session(options);
    decodePicturesAhead(session.engine().files());
    w.step = [&] { session.frames(1); };
    w.enterBackground = [&] { session.background(); };
    w.enterForeground = [&] { session.foreground(); };
    DesktopWindow window(session.engine(), session.compositor(), w);
    std::string error;
    if (!window.open(error)) {
        std::cerr << "velmora: " << error << "\n";
        return 1;
    }
    window.run();
    return 0;
}
