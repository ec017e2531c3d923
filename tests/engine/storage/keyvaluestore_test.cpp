/*
 * Checks a store that holds booleans and integers in memory and puts them into `store.json` on
 * flush. Most tests write through one store and read back through a second one on the same folder,
 * so the values must have travelled through the file. Unusable files are expected to be moved
 * aside under a new name while the store starts empty. The last test kills a writing process again
 * and again and parses what is left on disk.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so callers compare counts or sets of contents, not
// positions.
std::vector<fs::path> damagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("store.json.damaged-")) found.push_back(entry.path());
    return found;
}

}  // namespace

TEST(KeyValueStore, AbsentKeysReadFalseAndZeroAndWrittenKeysSurviveReopening) {
    TempFolder tmp;
    fs::path folder = tmp / "not" / "made" / "yet";
    {
        KeyValueStore store(folder);
        EXPECT_FALSE(store.getBool("isFirstTime"));
        EXPECT_EQ(store.getInteger("UnlockLevel"), 0);
        EXPECT_FALSE(fs::exists(folder)) << "the folder is made on the first flush, not before";

        store.setBool("isFirstTime", true);
        store.setInteger("UnlockLevel", 21);
        store.setInteger("low", INT_MIN);
        store.setInteger("high", INT_MAX);
        store.setBool("off", false);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore again(folder);
    EXPECT_TRUE(again.getBool("isFirstTime"));
    EXPECT_EQ(again.getInteger("UnlockLevel"), 21);
    EXPECT_EQ(again.getInteger("low"), INT_MIN);
    EXPECT_EQ(again.getInteger("high"), INT_MAX);
    EXPECT_FALSE(again.getBool("off"));
    // The stored false counts as an entry, although getBool alone could not tell it from an absent
    // key.
    EXPECT_EQ(again.entries().size(), 5u);
    // Reading a key as the other type.
    EXPECT_EQ(again.getInteger("isFirstTime"), 1);
    EXPECT_TRUE(again.getBool("UnlockLevel"));
    EXPECT_FALSE(again.getBool("missing"));
}

TEST(KeyValueStore, UnflushedWritesAreNotOnDisk) {
    TempFolder tmp;
    KeyValueStore store(tmp.path());
    store.setInteger("UnlockLevel", 3);
    ASSERT_TRUE(store.flush());
    store.setInteger("UnlockLevel", 4);
    // The first store already holds 4 in memory; a new one reads the file and still finds the 3
    // from the last flush.
    EXPECT_EQ(KeyValueStore(tmp.path()).getInteger("UnlockLevel"), 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(tmp.path()).getInteger("UnlockLevel"), 4);
}

TEST(KeyValueStore, ReadsAFileWrittenByHand) {
    TempFolder tmp;
    writeFile(tmp / "store.json", R"({ "isFirstTime": true, "UnlockLevel": 5, "NewOpenLevel": -2 })");
    KeyValueStore store(tmp.path());
    EXPECT_TRUE(store.getBool("isFirstTime"));
    EXPECT_EQ(store.getInteger("UnlockLevel"), 5);
    EXPECT_EQ(store.getInteger("NewOpenLevel"), -2);
    EXPECT_TRUE(store.damagedCopy().empty());
}

TEST(KeyValueStore, DamagedFileReadsAsAbsentKeysAndIsKeptAside) {
    // The two large numbers guard against silent narrowing: cut to 32 bits, 4294967296 would
    // become 0, which looks just like an absent key, and 18446744073709551615 would become -1. The
    // PNG-like case passes its length, 18, so that its NUL bytes are kept.
    const std::vector<std::string> damaged = {
        "",
        "{\"UnlockLevel\": 5",              // cut short
        std::string("\x89PNG\r\n\x1a\n\0\0\0garbage", 18),  // not text at all
        "[1, 2, 3]",                        // not an object
        "{\"UnlockLevel\": \"five\"}",      // a value of another kind
        "{\"UnlockLevel\": 2.5}",
        "{\"UnlockLevel\": 4294967296}",    // beyond 32 bits
        "{\"UnlockLevel\": 18446744073709551615}",
        "{\"UnlockLevel\": {\"nested\": 1}}",
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes);
        TempFolder tmp;
        writeFile(tmp / "store.json", bytes);
        {
            KeyValueStore store(tmp.path());
            EXPECT_EQ(store.getInteger("UnlockLevel"), 0);
            EXPECT_TRUE(store.entries().empty());
            ASSERT_FALSE(store.damagedCopy().empty());
            EXPECT_EQ(readFile(store.damagedCopy()), bytes);
            // The bad file is moved rather than copied, which leaves the name free for the next
            // flush.
            EXPECT_FALSE(fs::exists(tmp / "store.json"));

            store.setInteger("UnlockLevel", 2);
            ASSERT_TRUE(store.flush());
        }
        EXPECT_EQ(KeyValueStore(tmp.path()).getInteger("UnlockLevel"), 2);
        auto kept = damagedCopies(tmp.path());
        // Still one copy after the flush and the reopening: the newly written file was accepted.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), bytes);
    }
}

TEST(KeyValueStore, EveryDamagedFileIsKeptEvenWithinOneSecond) {
    TempFolder tmp;
    for (const char* bytes : {"first {", "second {", "third {"}) {
        writeFile(tmp / "store.json", bytes);
        // Constructing the store is what moves the file aside; if two copies got the same name, an
        // earlier one would be overwritten and the count below would fall short.
        KeyValueStore store(tmp.path());
    }
    auto kept = damagedCopies(tmp.path());
    ASSERT_EQ(kept.size(), 3u);
    std::set<std::string> contents;
    for (auto& p : kept) contents.insert(readFile(p));
    EXPECT_EQ(contents, (std::set<std::string>{"first {", "second {", "third {"}));
}

// A child process writes and flushes in a loop and is killed at random moments. After every kill
// the file must be a whole state: all keys written in one round agree, and rounds only go forward.
TEST(KeyValueStore, SurvivesBeingKilledMidWrite) {
    TempFolder tmp;
    constexpr int kKeys = 40;
    // A fixed seed repeats the same delays on each run, though where the kill lands still depends
    // on scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastRound = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child carries on from the round its predecessor left on disk.
            KeyValueStore store(tmp.path());
            int round = store.getInteger("round");
            // The loop has no exit, so the child never returns into the test framework; the
            // parent's SIGKILL ends it.
            for (bool first = true;; first = false) {
                ++round;
                for (int k = 0; k < kKeys; ++k) store.setInteger("key" + std::to_string(k), round);
                store.setBool("odd", round % 2 == 1);
                store.setInteger("round", round);
                store.flush();
                if (first) {  // one round is on disk: from here on any moment may be mid-write
                    ssize_t ignored = write(ready[1], "x", 1);
                    (void)ignored;
                }
            }
        }
        // With the parent's own write end closed, a child that dies early makes the read below
        // return 0 instead of blocking for good.
        close(ready[1]);
        char byte = 0;
        // The byte arrives after the child's first flush has returned, so at least one new round
        // is on disk before the kill.
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child before reading the file ensures that the writer is gone and the
        // contents no longer change.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // With exceptions turned off, a parse failure gives a discarded value, which the is_object
        // check catches.
        auto json = nlohmann::json::parse(readFile(tmp / "store.json"), nullptr, false);
        ASSERT_TRUE(json.is_object()) << "torn file after kill " << attempt;
        int round = json.at("round").get<int>();
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(json.at("key" + std::to_string(k)).get<int>(), round);
        ASSERT_EQ(json.at("odd").get<bool>(), round % 2 == 1);
        // Strictly greater holds because of the handshake: if the last file held round 57, the
        // next child starts from 57 and has flushed 58 before it can be killed.
        ASSERT_GT(round, lastRound) << "a flushed round was lost";
        lastRound = round;
    }
    // Each child opened the file its killed predecessor left, so a copy here would mean that one
    // of them found it damaged.
    EXPECT_TRUE(damagedCopies(tmp.path()).empty());
}
