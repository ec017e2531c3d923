// Start-up: device class from the frame, asset folders, look slots and first-run progress.
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/Progress.h"
#include "engine/audio/Audio.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameStart.h"
#include "tests/support/Harness.h"

using namespace velmora;
using velmora::test::Harness;

// The tall class hangs on the exact frame, whichever way it is turned: 1125x2436 and 2436x1125
// both set isIphoneX, while 1124x2436, one unit narrower and of almost the same proportions, does
// not. iWidthX follows the flag (200 or 0), and the other values stay the same for all five
// frames.
TEST(Launch, DeviceClassFromTheFrameSize) {
    struct Case {
        engine::Size frame;
        bool tall;
    };
    for (Case c : {Case{{1536, 2048}, false}, Case{{720, 1280}, false}, Case{{1125, 2436}, true},
                   Case{{2436, 1125}, true}, Case{{1124, 2436}, false}}) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        SessionOptions o;
        o.frame = c.frame;
        Harness h(o);
        EXPECT_TRUE(isIphone);
        EXPECT_EQ(isIphoneX, c.tall);
        EXPECT_EQ(iWidth, 132);
        EXPECT_EQ(iWidthX, c.tall ? 200 : 0);
        EXPECT_FLOAT_EQ(BtnX, 0.8f);
        // The design space is fixed whatever the frame.
        EXPECT_EQ(h.engine().view()->designSize(), engine::Size(768, 1024));
        EXPECT_EQ(h.engine().view()->title(), "Velmora");
    }
}

TEST(Launch, FoldersSlotsAndFirstScene) {
    Harness h;
    const auto& folders = h.engine().files().searchFolders();
    ASSERT_EQ(folders.size(), 21u);
    EXPECT_EQ(folders.front(), "Resources");
    // The blank at the end belongs to the folder's name. A tidy-up that trims it would name
    // another folder, and its files would no longer be found.
    EXPECT_EQ(folders[9], "Makeup ");
    EXPECT_EQ(folders[18], "spa view");
    EXPECT_EQ(folders.back(), "WeddingRituals");
    EXPECT_EQ(MaintainedItem[1], 0);
    for (int slot = 11; slot <= 15; ++slot) EXPECT_EQ(MaintainedItem[slot], 1);
    for (int slot = 21; slot <= 26; ++slot) EXPECT_EQ(MaintainedItem[slot], 0);
    EXPECT_FALSE(isHandView);
    EXPECT_EQ(h.dump()["scene"], "HomeScreen");
    EXPECT_EQ(engine::Application::contextAttributes().depth, 24);
    EXPECT_EQ(engine::Application::contextAttributes().stencil, 8);
}

TEST(Launch, FirstAndLaterRunsOfTheProgressKeys) {
    {
        // The Harness of each block is destroyed at the closing brace, before the next one starts,
        // so two running games never overlap in this test.
        Harness fresh;
        EXPECT_TRUE(fresh.store().getBool(kIsFirstTime));
        EXPECT_EQ(fresh.store().getInteger(kUnlockLevel), 1);
        EXPECT_EQ(fresh.store().getInteger(kNewOpenLevel), 1);
    }
    {
        Harness later(test::reachedLevel(7));
        EXPECT_EQ(later.store().getInteger(kUnlockLevel), 7);
        EXPECT_EQ(later.store().getInteger(kNewOpenLevel), 7);
    }
    {
        // "isFirstTime" gone but progress kept: treated as a first start.
        SessionOptions o;
        // Assigning the whole store leaves kIsFirstTime out, which is what makes this a first
        // start: the stored 9 is overwritten with 1.
        o.store = {{kUnlockLevel, 9}};
        Harness h(o);
        EXPECT_EQ(h.store().getInteger(kUnlockLevel), 1);
        EXPECT_EQ(h.store().getInteger(kNewOpenLevel), 1);
    }
}

TEST(Launch, ProgressIsWrittenToDisk) {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // remove_all below clears what an earlier process with the same id may have left.
    auto dir = std::filesystem::temp_directory_path() / ("velmora-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        SessionOptions o;
        o.dataDir = dir;
        Harness h(o);
    }
    // A second store on the same folder, opened after the Harness is gone, can get the value from
    // the disk alone and not from the game's memory.
    engine::KeyValueStore reread(dir);
    EXPECT_EQ(reread.getInteger(kUnlockLevel), 1);
    std::filesystem::remove_all(dir);
}

TEST(Launch, BackgroundPausesActionsSchedulesAndSoundForegroundResumes) {
    Harness h;
    // A short step leaves the title in the middle of its entrance, so its scale would change if
    // actions still ran during the 3 seconds in the background.
    h.advance(0.1);
    engine::Node& title = h.node("title");
    engine::Audio& audio = *engine::Engine::get().audio();
    float before = title.scaleX();
    h.background();
    h.advance(3);
    EXPECT_EQ(title.scaleX(), before);  // the title's entrance stands still
    EXPECT_TRUE(audio.paused());
    EXPECT_EQ(h.dump()["scene"], "HomeScreen");
    h.foreground();
    h.advance(1.5);
    EXPECT_NE(title.scaleX(), before);
    EXPECT_FALSE(audio.paused());
}

TEST(Launch, SecondStartReplacesTheApplication) {
    Harness h;
    GameApplication* first = velmoraApplication();
    velmoraNativeStart();
    // Checked apart from the next line, because a null pointer would also differ from the first
    // application.
    EXPECT_NE(velmoraApplication(), nullptr);
    EXPECT_NE(velmoraApplication(), first);
}
