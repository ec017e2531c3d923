/*
 * Checks SystemUrlOpener by having it start a small shell script that records how it was called.
 * The script is named through an environment variable in one test and through the constructor in
 * another. An opener is started without being waited for, so the script's output has to be polled
 * for before it is read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/host/UrlOpener.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A stand-in opener: writes its argument count and first argument beside itself, the count last.
struct StandInOpener {
    TempFolder tmp;
    fs::path script = tmp / "opener";

    StandInOpener() {
        // The count is written under another name and then renamed, so once `count` exists both
        // files are complete.
        writeFile(script,
                  "#!/bin/sh\n"
                  "dir=$(dirname \"$0\")\n"
                  "printf '%s' \"$1\" > \"$dir/argument\"\n"
                  "printf '%s' \"$#\" > \"$dir/count.part\" && mv \"$dir/count.part\" \"$dir/count\"\n");
        fs::permissions(script, fs::perms::owner_all);
    }
    // Waits for the opener to have run; false after five seconds.
    bool ran() const {
        for (int i = 0; i < 500 && !fs::exists(tmp / "count"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(tmp / "count");
    }
};

}  // namespace

TEST(SystemUrlOpener, HandsAnAddressFullOfShellCharactersOverAsOneUnchangedArgument) {
    StandInOpener opener;
    std::string dir = opener.tmp.path().string();
    std::string address = "https://velmora.example/rate?a=1&b=2;touch " + dir + "/semicolon|touch " + dir +
                          "/pipe $(touch " + dir + "/dollar) `touch " + dir + "/backtick` 'single' \"double\" " +
                          "\\ * ? ~ # ! > " + dir + "/redirect < /dev/null\nsecond line\t$HOME %s";
    // The variable is gone again before open() is called, so the program must have been picked up
    // during construction.
    setenv("VELMORA_URL_OPENER", opener.script.c_str(), 1);
    SystemUrlOpener system;
    unsetenv("VELMORA_URL_OPENER");
    EXPECT_EQ(system.program(), opener.script.string());

    ASSERT_TRUE(system.open(address));
    ASSERT_TRUE(opener.ran());
    EXPECT_EQ(readFile(opener.tmp / "count"), "1");
    EXPECT_EQ(readFile(opener.tmp / "argument"), address);
    for (const char* injected : {"semicolon", "pipe", "dollar", "backtick", "redirect"})
        EXPECT_FALSE(fs::exists(opener.tmp / injected)) << injected;

    // Not waited for, yet no child of ours is left behind as a zombie.
    int status;
    // With WNOHANG, waitpid gives 0 for a child still running and a pid for a zombie; -1 with
    // ECHILD means there is no child at all.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(SystemUrlOpener, SaysWhenItCannotStartTheOpener) {
    TempFolder tmp;
    writeFile(tmp / "not a program", "neither a script nor a binary");
    fs::permissions(tmp / "not a program", fs::perms::owner_all);  // exec refuses it
    writeFile(tmp / "not executable", "#!/bin/sh\n");
    for (std::string program : {(tmp / "absent").string(), (tmp / "not a program").string(),
                                (tmp / "not executable").string(), std::string("velmora-no-such-opener")}) {
        // A fork alone would succeed for these programs, so the result has to reflect whether the
        // program itself could be started.
        EXPECT_FALSE(SystemUrlOpener(program).open("https://velmora.example")) << program;
    }
}

TEST(SystemUrlOpener, RefusesAddressesAnOpenerWouldMisread) {
    StandInOpener opener;
    SystemUrlOpener system(opener.script.string());
    for (std::string address : {std::string(""), std::string("--help"), std::string("-x"),
                                std::string("https://a\0b", 11)})
        EXPECT_FALSE(system.open(address)) << testing::PrintToString(address);
    EXPECT_FALSE(fs::exists(opener.tmp / "count"));
}
