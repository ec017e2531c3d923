// The content-fault run: with a copy of the asset tree, each kind of file in turn deleted, emptied,
// cut in half and replaced by junk; the walkthroughs play on without a crash and every damaged
// file the game looked for is reported missing. The store file gets the same four faults.
//
// The way from the title to the map and on to the quit box is played under every fault. The level
// scripts are dealt out so that the whole run costs about one walkthrough: deal n (from 0) plays
// level script n % count (in level order) under kind n % 6 with fault (n + n / 6) % 4, over at
// least 24 deals, so each pair of the six asset kinds and four faults gets a script (with 21
// scripts the first three play twice).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/storage/KeyValueStore.h"
#include "platform/headless/Demo.h"
#include "platform/headless/ScriptRunner.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

enum class Fault { Deleted, Emptied, Truncated, Junk };
const char* const kFaultNames[] = {"Deleted", "Emptied", "Truncated", "Junk"};

struct Kind {
    const char* name;
    std::vector<std::string> extensions;  // empty: the store file
};
const Kind kKinds[] = {
    {"Pictures", {".png", ".jpg", ".jpeg"}}, {"Sounds", {".mp3", ".wav", ".ogg"}}, {"Particles", {".plist"}},
    {"Skeletons", {".json"}},                {"Atlases", {".atlas"}},               {"Font", {".ttf"}},
    {"Store", {}},
};

std::string damaged(const std::string& bytes, Fault fault, std::mt19937& random) {
    switch (fault) {
        case Fault::Deleted:
        case Fault::Emptied: return {};
        case Fault::Truncated: return bytes.substr(0, bytes.size() / 2);
        case Fault::Junk: {
            std::string junk(std::max<size_t>(bytes.size(), 64), '\0');
            for (char& c : junk) c = char(random());
            return junk;
        }
    }
    return {};
}

// Level scripts of the walkthrough, in level order.
std::vector<int> scriptedLevels() {
    std::vector<int> levels;
    for (int level = 1; level <= 21; ++level)
        if (fs::exists(levelScript(VELMORA_WALKTHROUGH_DIR, level))) levels.push_back(level);
    return levels;
}

struct Played {
    std::set<std::string> lookedUp, missing;
    std::string errors;  // script errors, one a line
};

// Back from the map to the title and the quit box there: the one screen with text, so the font
// is looked for too.
const char* const kToTheQuitBox = "key back\nwait 2.5\nkey back\nwait 1\n";

// Plays start.txt, then a level script (from a store that reached the level), or for level 0 the
// way to the quit box.
void play(const SessionOptions& base, int level, Played& played) {
    SessionOptions o = base;
    if (level > 0) o.store = {{"isFirstTime", true}, {"UnlockLevel", level}, {"NewOpenLevel", level}};
    Session s(o);
    auto run = [&](const std::string& name, std::istream& in) {
        std::ostringstream ignored;
        ScriptResult r = ScriptRunner(s, ignored).run(in);
        if (r.status != 0) played.errors += name + ": " + r.error + "\n";
    };
    std::ifstream start(fs::path(VELMORA_WALKTHROUGH_DIR) / "start.txt");
    run("start.txt", start);
    if (level > 0) {
        std::ifstream script(levelScript(VELMORA_WALKTHROUGH_DIR, level));
        if (!s.ended()) run(levelScript({}, level).string(), script);
    } else {
        std::istringstream script(kToTheQuitBox);
        if (!s.ended()) run("to the quit box", script);
    }
    played.lookedUp.insert(s.engine().files().lookedUp().begin(), s.engine().files().lookedUp().end());
    played.missing.insert(s.engine().files().missing().begin(), s.engine().files().missing().end());
}

bool ofKind(const fs::path& file, const Kind& kind) {
    std::string ext = file.extension().string();
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kind.extensions.begin(), kind.extensions.end(), ext) != kind.extensions.end();
}

// A copy of the asset tree that shares the files (hard links) until one is damaged.
void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

class ContentFault : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ContentFault, TheWalkthroughPlaysOnAndTheDamageIsReported) {
    const Kind& kind = kKinds[std::get<0>(GetParam())];
    static_assert(std::size(kKinds) == 7, "six asset kinds and the store: the dealing below counts on it");
    const auto fault = Fault(std::get<1>(GetParam()));
    // The runs of this case: the way to the quit box, and the level scripts dealt to it. The store
    // is read once, at the start: its faults need no level.
    const int kindIndex = std::get<0>(GetParam());
    std::vector<int> runs = {0}, levels = scriptedLevels();
    const int deals = levels.empty() ? 0 : std::max(24, int(levels.size()));
    for (int n = 0; n < deals && !kind.extensions.empty(); ++n)
        if (n % 6 == kindIndex && (n + n / 6) % 4 == int(fault)) runs.push_back(levels[size_t(n) % levels.size()]);

    TempFolder tmp;
    const fs::path assets = tmp / "assets", data = tmp / "data";
    std::mt19937 random(20240611);
    std::set<std::string> faulted;
    SessionOptions o;
    o.dataDir = data;
    o.assets = assets;
    copyTree(VELMORA_DEFAULT_ASSETS, assets);
    // The store of a player who reached level 2, damaged before each game starts.
    const std::string store = "{\n  \"NewOpenLevel\": 2,\n  \"UnlockLevel\": 2,\n  \"isFirstTime\": true\n}\n";
    const std::string damagedStore = damaged(store, fault, random);
    auto freshData = [&] {
        fs::remove_all(data);
        if (kind.extensions.empty() && fault != Fault::Deleted) writeFile(data / "store.json", damagedStore);
    };
    if (!kind.extensions.empty()) {
        for (auto& entry : fs::recursive_directory_iterator(assets)) {
            if (!entry.is_regular_file() || !ofKind(entry.path(), kind)) continue;
            std::string bytes = readFile(entry.path());
            fs::remove(entry.path());  // never write through a link shared with the real tree
            if (fault != Fault::Deleted) writeFile(entry.path(), damaged(bytes, fault, random));
            faulted.insert(entry.path().filename().string());
        }
    }

    Played played;
    testing::internal::CaptureStderr();
    for (int run : runs) {
        freshData();
        play(o, run, played);
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(played.errors, "");

    if (kind.extensions.empty()) {
        // A damaged store is kept aside and said so; the game starts from the first run's progress.
        if (fault != Fault::Deleted) {
            EXPECT_NE(said.find("store.json was damaged; kept as"), std::string::npos) << said;
        }
        return;
    }
    // Every damaged file the game looked for is reported missing. A sound cut short keeps the
    // header the recorder checks (a player that decodes it finds the rest missing).
    int asked = 0;
    for (const std::string& name : faulted) {
        if (!played.lookedUp.count(name)) continue;
        ++asked;
        bool reported = played.missing.count(name) > 0;
        for (const std::string& m : played.missing) reported = reported || m.rfind(name + ":", 0) == 0;
        if (fault == Fault::Truncated && std::string(kind.name) == "Sounds") continue;
        // A JPEG cut short decodes, its lost part grey, as the decoder does: it shows, so it is
        // not missing.
        if (fault == Fault::Truncated && fs::path(name).extension() == ".jpg") continue;
        EXPECT_TRUE(reported) << name << " was damaged and not reported";
    }
    EXPECT_GT(asked, 0) << "the walkthrough looked for no " << kind.name;
}

INSTANTIATE_TEST_SUITE_P(EveryKindEveryFault, ContentFault,
                         testing::Combine(testing::Range(0, int(std::size(kKinds))), testing::Range(0, 4)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kKinds[std::get<0>(info.param)].name) +
                                    kFaultNames[std::get<1>(info.param)];
                         });

}  // namespace
}  // namespace velmora::test
