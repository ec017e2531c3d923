// The game, or the demo, in a desktop window.
#include <iostream>

#include "engine/storage/UserFolders.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/Demo.h"
#include "platform/headless/Session.h"

using namespace velmora;

// The result is the process exit code: 1 if the window cannot open, the demo's own status in demo
// mode, otherwise 0.
int runWindow(const CommandLine& cl) {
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
        // Tests whether a seed was given, not its value, so an explicit 0 is kept and only an
        // unset seed becomes 1.
        if (!demo.session.seed) demo.session.seed = 1;
        // The demo may replace its session between levels, so each frame attaches the engine and
        // compositor of the session that is running now.
        demo.onFrame = [&](Session& s) {
            window.attach(s.engine(), s.compositor());
            // Ending the engine is how a closed window reaches runDemo, which stops at its next
            // ended() check.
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
    // Declared before the window because the hooks hold it by reference and the window points into
    // it; on return the window is destroyed first.
    Session session(options);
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
