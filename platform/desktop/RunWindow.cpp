// The game, or the demo, in a desktop window.
#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The pixel bytes a PNG decodes to, from its header (a guess of 4 MB for anything else).
uintmax_t decodedBytes(const std::filesystem::path& file) {
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    if (in.read(reinterpret_cast<char*>(head), 24) && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
        auto be32 = [&](int at) { return uintmax_t(head[at]) << 24 | uintmax_t(head[at + 1]) << 16 | uintmax_t(head[at + 2]) << 8 | head[at + 3]; };
        return be32(16) * be32(20) * 4;
    }
    return uintmax_t(4) << 20;
}

// Every picture of the asset folders, decoded ahead into the process's picture store (which every
// session's texture cache looks in), so that a scene change does not wait for its pictures. The
// store is made large enough for all of them (the game's art is about 600 MB of pixels), up to 1 GB.
void decodePicturesAhead(const engine::FileSearch& search) {
    std::vector<std::filesystem::path> files;
    uintmax_t bytes = 0;
    for (const std::string& folder : search.searchFolders()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(search.assetRoot() / folder, ec)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
            files.push_back(entry.path());
            bytes += decodedBytes(entry.path());
        }
    }
    auto& store = engine::PictureStore::shared();
    store.setBudget(size_t(std::clamp<uintmax_t>(bytes + bytes / 8, uintmax_t(512) << 20, uintmax_t(1) << 30)));
    store.decodeAhead(std::move(files));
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
