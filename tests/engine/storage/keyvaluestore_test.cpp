/*
 * A KeyValueStore is run against real temporary folders, and the tests check both what it answers
 * and what it leaves on disk: store.json, copies set aside and temporary files. The usual path is
 * to prepare a file, open a store, write and flush, then open a second store on the same folder to
 * see what really lasted. The harder tests bring about failures: a writer killed at random
 * moments, a limit on file size that acts as a full disk, and folders that cannot be written.
 * Small helpers list the damaged copies, set that limit and collect what is said on stderr.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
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

// Directory order is not defined, so callers compare counts or sets, or take the first entry only
// after checking that there is just one.
std::vector<fs::path> damagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("store.json.damaged-")) found.push_back(entry.path());
    return found;
}

}  // namespace

TEST(KeyValueStore, AbsentKeysReadFalseAndZeroAndWrittenKeysSurviveReopening) {
    TempFolder tmp;
    // Three levels are missing, so the flush has to make the parents as well.
    fs::path folder = tmp / "not" / "made" / "yet";
    {
        // The inner block ends this store's life before the folder is opened again, so the values
        // below can come only from disk.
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
    // The false value counts as an entry too: "off" is one of the five, unlike a key that was
    // never set.
    EXPECT_EQ(again.entries().size(), 5u);
    // Reading a key as the other type.
    EXPECT_EQ(again.getInteger("isFirstTime"), 1);
    // A non-zero integer, here 21, reads as true, just as a stored true reads as 1 above.
    EXPECT_TRUE(again.getBool("UnlockLevel"));
    EXPECT_FALSE(again.getBool("missing"));
}

TEST(KeyValueStore, UnflushedWritesAreNotOnDisk) {
    TempFolder tmp;
    KeyValueStore store(tmp.path());
    store.setInteger("UnlockLevel", 3);
    ASSERT_TRUE(store.flush());
    store.setInteger("UnlockLevel", 4);
    // A second store opened beside the first sees only the file, so it still finds 3 while the
    // first already holds 4 in memory.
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
    // The third entry is given its length of 18 because it contains zero bytes, which would end a
    // plain C string early. In the last one a whole object comes before the stray text, and its 5
    // must not be picked up either.
    const std::vector<std::string> damaged = {
        "",
        "{\"UnlockLevel\": 5",              // cut short
        std::string("\x89PNG\r\n\x1a\n\0\0\0garbage", 18),  // not text at all
        "[1, 2, 3]",                        // not an object
        "\"UnlockLevel\"",
        "{\"UnlockLevel\": 5} trailing",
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
            // The damaged file is moved, not copied, as soon as the store opens, so the later
            // flush has nothing to write over.
            EXPECT_FALSE(fs::exists(tmp / "store.json"));

            store.setInteger("UnlockLevel", 2);
            ASSERT_TRUE(store.flush());
        }
        EXPECT_EQ(KeyValueStore(tmp.path()).getInteger("UnlockLevel"), 2);
        auto kept = damagedCopies(tmp.path());
        // Exactly one copy: neither the flush nor the second opening may set aside another.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), bytes);
    }
}

TEST(KeyValueStore, EveryDamagedFileIsKeptEvenWithinOneSecond) {
    TempFolder tmp;
    for (const char* bytes : {"first {", "second {", "third {"}) {
        writeFile(tmp / "store.json", bytes);
        // Opening the store is enough to move the file away, which clears the name for the next
        // round. The three openings follow so closely that a name built from the time in seconds
        // alone could repeat.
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
    // The fixed seed repeats the same list of delays on each run, though where a kill lands still
    // depends on timing.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastRound = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The child never leaves its loop, so it cannot run on into the checks below; only the
        // signal ends it.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KeyValueStore store(tmp.path());
            // Carrying on from the round found on disk is what lets the numbers grow from one
            // child to the next.
            int round = store.getInteger("round");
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
        // With the parent's copy closed, the child holds the only write end. If it dies before
        // sending its byte, the read below returns 0 and the test fails instead of waiting for
        // ever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // Up to 4 milliseconds more, so that kills fall at different points of the write loop.
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have died from the signal; a normal exit would mean it stopped writing by
        // itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        // The file is parsed directly, not through a store, which would move a torn file aside and
        // report absent keys. With exceptions off, bad text gives a discarded value, for which
        // is_object() is false.
        auto json = nlohmann::json::parse(readFile(tmp / "store.json"), nullptr, false);
        ASSERT_TRUE(json.is_object()) << "torn file after kill " << attempt;
        int round = json.at("round").get<int>();
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(json.at("key" + std::to_string(k)).get<int>(), round);
        ASSERT_EQ(json.at("odd").get<bool>(), round % 2 == 1);
        // Strictly greater, because the byte is sent only after one new round is flushed. If the
        // last round was 7, the next child reads at least 7 and has written 8 before it can be
        // killed.
        ASSERT_GT(round, lastRound) << "a flushed round was lost";
        lastRound = round;
    }
    // None of the 200 children found a file it had to set aside on opening.
    EXPECT_TRUE(damagedCopies(tmp.path()).empty());
}

// Only the keys that are wrong go: the good ones keep the player's progress. The file is copied
// aside (once) before the first write drops the ignored keys.
TEST(KeyValueStore, AKeyOfTheWrongKindIsIgnoredAndTheOthersKept) {
    // Besides wrong kinds there are whole numbers that do not fit an int. Cut to 32 bits,
    // 4294967296 would quietly become 0 and 18446744073709551615 would become -1, while
    // -2147483649 is one below INT_MIN.
    const std::vector<std::string> bad = {
        R"("five")", "2.5", "4294967296", "18446744073709551615", "-2147483649", R"({"nested": 1})", "[1]", "null",
    };
    for (const auto& value : bad) {
        SCOPED_TRACE(value);
        TempFolder tmp;
        const std::string bytes = R"({"isFirstTime": true, "UnlockLevel": )" + value + R"(, "NewOpenLevel": 4, "extra": 9})";
        writeFile(tmp / "store.json", bytes);
        // Capturing starts before the store exists because the message comes while the file is
        // being loaded.
        testing::internal::CaptureStderr();
        {
            KeyValueStore store(tmp.path());
            std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("ignored key \"UnlockLevel\""), std::string::npos) << said;
            EXPECT_TRUE(store.getBool("isFirstTime"));
            EXPECT_EQ(store.getInteger("NewOpenLevel"), 4);
            EXPECT_EQ(store.getInteger("extra"), 9) << "a key the game does not know is kept, not judged";
            EXPECT_EQ(store.entries().count("UnlockLevel"), 0u);
            EXPECT_EQ(readFile(tmp / "store.json"), bytes) << "nothing changes on disk before a write";
            EXPECT_TRUE(damagedCopies(tmp.path()).empty());

            store.setInteger("NewOpenLevel", 5);
            ASSERT_TRUE(store.flush());
            auto kept = damagedCopies(tmp.path());
            ASSERT_EQ(kept.size(), 1u);
            // The copy holds the file as it was before the write, bad value included.
            EXPECT_EQ(readFile(kept[0]), bytes);
            // A second write must not set aside another copy; the count after reopening checks
            // that.
            store.setInteger("NewOpenLevel", 6);
            ASSERT_TRUE(store.flush());
        }
        KeyValueStore again(tmp.path());
        EXPECT_EQ(again.getInteger("NewOpenLevel"), 6);
        EXPECT_TRUE(again.getBool("isFirstTime"));
        EXPECT_EQ(damagedCopies(tmp.path()).size(), 1u) << "the copy is made once";
    }
}

// A store.json that is there but cannot be read is not taken for a missing one: it is kept
// aside, said so, and never written over.
TEST(KeyValueStore, AStoreThatCannotBeReadIsKeptAsideNotOverwritten) {
    TempFolder tmp;
    fs::create_directories(tmp / "store.json" / "inside");  // read() fails with EISDIR, for root too
    testing::internal::CaptureStderr();
    KeyValueStore store(tmp.path());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    ASSERT_FALSE(store.damagedCopy().empty());
    EXPECT_TRUE(fs::is_directory(store.damagedCopy() / "inside"));
    store.setInteger("UnlockLevel", 2);
    // Moving the directory away has freed the name, so an ordinary store.json can now be written
    // there.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(tmp.path()).getInteger("UnlockLevel"), 2);
    EXPECT_TRUE(fs::is_directory(store.damagedCopy() / "inside"));
}

TEST(KeyValueStore, TemporaryFilesOfAKilledWriterAreRemovedAtStart) {
    TempFolder tmp;
    // The two that must go have the store's own prefix and six letters or digits after it. The
    // others each miss that pattern: an ending that is too long, one with a dot and only five
    // characters, another file's prefix, and a damaged copy.
    for (const char* name : {"store.json.tmp-a1B2c3", "store.json.tmp-ZZZZZZ", "store.json.tmp-long-name",
                             "store.json.tmp-ab.c1", "other.tmp-a1B2c3", "store.json.damaged-20240101-000000"})
        writeFile(tmp / name, "x");
    writeFile(tmp / "store.json", R"({"UnlockLevel": 3})");
    KeyValueStore store(tmp.path());
    EXPECT_EQ(store.getInteger("UnlockLevel"), 3);
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(tmp.path())) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"store.json", "store.json.tmp-long-name", "store.json.tmp-ab.c1",
                                           "other.tmp-a1B2c3", "store.json.damaged-20240101-000000"}));
}

TEST(KeyValueStore, ABatchIsOneWrite) {
    TempFolder tmp;
    KeyValueStore store(tmp.path());
    ASSERT_TRUE(store.writeBatch({{"isFirstTime", true}, {"UnlockLevel", 1}, {"NewOpenLevel", 1}}));
    EXPECT_EQ(store.fileWrites(), 1);
    // The value equals the stored one, so the batch succeeds without touching the file.
    ASSERT_TRUE(store.writeBatch({{"UnlockLevel", 1}}));
    EXPECT_EQ(store.fileWrites(), 1) << "nothing changed, nothing written";
    KeyValueStore again(tmp.path());
    EXPECT_EQ(again.entries().size(), 3u);
}

namespace {

// Files beyond `bytes` cannot grow while it lives: a disk that is full, for this process only.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops. By default SIGXFSZ ends the process when a
    // write passes the limit; ignored, the write just fails with an error the store can handle.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        // Starting from the saved values keeps the hard limit as it was. Only the soft limit is
        // lowered, so the destructor may raise it again without special rights.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back first, so the signal stays ignored for as long as the low limit
        // holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

// What is written to stderr while it lives, through a pipe (a file could not grow under the limit).
class StderrPipe {
public:
    // Flushing first sends text already buffered to the old stderr, so that it does not end up in
    // the pipe. File descriptor 2 is then pointed at the write end, and its old target is kept in
    // saved_.
    StderrPipe() {
        fflush(stderr);
        if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
        saved_ = dup(2);
        dup2(ends_[1], 2);
    }
    // Gives stderr back and returns what was collected; call it exactly once. Both write ends,
    // descriptor 2 and ends_[1], must be gone before the loop, or read() would never see the end.
    // Nothing drains the pipe until then, so this suits short messages only.
    std::string take() {
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        close(ends_[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(ends_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        close(ends_[0]);
        return text;
    }

private:
    int ends_[2];
    int saved_;
};

}  // namespace

// A full disk: the write fails part-way. The file on disk stays the old one, the keys stay in
// memory, stderr hears it once, and the next flush after room is made writes everything.
TEST(KeyValueStore, AFullDiskKeepsThePreviousFileAndTheKeysInMemory) {
    TempFolder tmp;
    KeyValueStore store(tmp.path());
    ASSERT_TRUE(store.writeBatch({{"isFirstTime", true}, {"UnlockLevel", 3}}));
    const std::string before = readFile(tmp / "store.json");
    std::string said;
    {
        StderrPipe err;
        // Eight bytes is less than the JSON needs, so the write breaks off part-way.
        FileSizeLimit full(8);
        // The batch fails on disk but its keys stay in memory: NewOpenLevel is not set again, yet
        // the last check finds it as 4.
        EXPECT_FALSE(store.writeBatch({{"UnlockLevel", 4}, {"NewOpenLevel", 4}}));
        store.setInteger("UnlockLevel", 5);
        EXPECT_FALSE(store.flush());
        said = err.take();
    }
    EXPECT_NE(said.find("kept in memory only"), std::string::npos) << said;
    // First and last place being the same means the phrase occurs once. The check before it rules
    // out the case where both are npos.
    EXPECT_EQ(said.find("kept in memory only"), said.rfind("kept in memory only")) << "said once: " << said;
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(readFile(tmp / "store.json"), before);
    EXPECT_EQ(store.getInteger("UnlockLevel"), 5);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1) << "no temporary left";

    // No key is set between the failure and this flush, so it succeeds only by writing what was
    // still pending.
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.unsaved());
    KeyValueStore again(tmp.path());
    EXPECT_EQ(again.getInteger("UnlockLevel"), 5);
    EXPECT_EQ(again.getInteger("NewOpenLevel"), 4);
}

// A folder that cannot be made (below a file), or a read-only one: the store plays on in memory.
TEST(KeyValueStore, AFolderThatCannotBeWrittenSaysSoOnceAndKeepsKeysInMemory) {
    TempFolder tmp;
    writeFile(tmp / "a-file", "x");
    // A regular file stands where a parent folder is needed, so this path fails for root as well.
    std::vector<fs::path> folders = {tmp / "a-file" / "data"};
    if (geteuid() != 0) {  // root writes into read-only folders
        fs::create_directories(tmp / "read-only");
        fs::permissions(tmp / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(tmp / "read-only");
    }
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder);
        KeyValueStore store(folder);
        // Capturing starts after the store is built, so only what the two failed writes say is
        // counted.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.writeBatch({{"isFirstTime", true}, {"UnlockLevel", 1}}));
        store.setInteger("UnlockLevel", 2);
        EXPECT_FALSE(store.flush());
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(folder.string()), std::string::npos) << said;
        EXPECT_EQ(said.find("kept in memory only"), said.rfind("kept in memory only")) << said;
        EXPECT_NE(said.find("kept in memory only"), std::string::npos) << said;
        EXPECT_EQ(store.getInteger("UnlockLevel"), 2);
        EXPECT_TRUE(store.getBool("isFirstTime"));
    }
    // Write permission is given back before tmp goes out of scope. For root the folder was never
    // made, and with an error code the call reports that without throwing.
    std::error_code ec;
    fs::permissions(tmp / "read-only", fs::perms::owner_all, fs::perm_options::replace, ec);
}
