// The game, or the demo, in a desktop window.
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

// Every picture of the asset folders, decoded ahead on the process's picture store's worker (which
// every session's texture cache looks in), so that a scene change does not wait for its pictures.
void decodePicturesAhead(const engine::FileSearch& search) {
    std::vector<std::filesystem::path> files;
    for (const std::string& folder : search.searchFolders()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(search.assetRoot() / folder, ec)) {
            std::string ext = entry.path().extension().string();
            if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path());
        }
    }
    engine::PictureStore::shared().decodeAhead(std::move(files));
}

}  // namespace

int runWindow(const CommandLine& cl) {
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
