/*
 * Checks how a bare file name is looked up through an ordered list of asset folders. SetUp writes
 * a small tree of real files and registers the folders, the tests ask for paths and contents, and
 * TearDown deletes the tree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <vector>

#include "engine/storage/FileSearch.h"

using namespace engine;
namespace fs = std::filesystem;

struct FileSearchTest : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path root = fs::temp_directory_path() / ("fs-test-" + std::to_string(::getpid()));
    FileSearch files;
    void put(const std::string& folder, const std::string& name, const std::string& text) {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / name) << text;
    }
    void SetUp() override {
        put("Resources", "a.png", "res");
        put("spa view", "a.png", "spa");
        put("spa view", "b.png", "spa-b");
        put("Makeup ", "c.png", "makeup");
        std::ofstream(root / "secret.txt") << "outside the folders";
        files.setAssetRoot(root);
        // The order of adding is the search order. Other is never created on disk, so c.png is
        // found only if a missing folder is passed over.
        for (auto f : {"Resources", "Other", "spa view", "Makeup "}) files.addSearchFolder(f);
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(FileSearchTest, FirstFolderThatHasTheNameWins) {
    EXPECT_EQ(files.fullPathFor("a.png"), root / "Resources" / "a.png");
    EXPECT_EQ(files.fullPathFor("b.png"), root / "spa view" / "b.png");
    EXPECT_EQ(files.fullPathFor("c.png"), root / "Makeup " / "c.png");
    EXPECT_TRUE(files.fullPathFor("none.png").empty());
    std::string bytes;
    EXPECT_TRUE(files.read("b.png", bytes));
    EXPECT_EQ(bytes, "spa-b");
}

TEST_F(FileSearchTest, NamesThatCouldLeaveTheRootFindNothing) {
    // Some of these point at real files, such as Resources/a.png, and must still find nothing,
    // because they are paths and not bare names.
    for (const std::string& bad : std::vector<std::string>{"../secret.txt", "Resources/a.png", "/etc/passwd", "..", ".", "", "spa view\\b.png",
                            (root / "Resources" / "a.png").string()}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(files.fullPathFor(bad).empty());
    }
}

TEST_F(FileSearchTest, WritableFolderIsMadeOnFirstUse) {
    files.setWritableFolder(root / "data" / "velmora");
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_TRUE(fs::is_directory(files.writableFolder()));
}
