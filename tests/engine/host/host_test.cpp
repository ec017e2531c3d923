/*
 * Exercises two hosts behind one bridge: a desktop one that carries out the game's platform calls
 * and a recorder that only logs them. A test looks a method up by class, name and signature, calls
 * what it gets back, then checks the files left on disk and the addresses handed to the opener.
 * Looking up something unknown gives an empty method that can still be called. Reading a log also
 * empties it, so each check sees only what happened since the last one.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/host/desktop/DesktopHost.h"
#include "engine/host/recorder/RecorderHost.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kActivity = "org/velmora/game/AppActivity";
// Names and signatures come from the bridge's own constants, so the tests follow them if they
// change.
const std::string kShare(kSaveImageMethod.name), kShareSig(kSaveImageMethod.signature);
const std::string kRate(kOpenRatePageMethod.name), kRateSig(kOpenRatePageMethod.signature);

// Members are built in order of declaration: the paths need tmp, and the host needs the paths and
// the opener, so the order must stay.
struct DesktopHostTest : testing::Test {
    TempFolder tmp;
    fs::path writable = tmp / "data", pictures = tmp / "Pictures" / "Velmora";
    RecordingUrlOpener opener;
    DesktopHost host{writable, opener, pictures, "https://velmora.example/rate-us"};

    // Lists the shared pictures. The folder may not exist until something is shared, and iterating
    // over a missing one would throw; the sort is there because directory order is unspecified.
    std::vector<fs::path> pictureFiles() const {
        std::vector<fs::path> found;
        if (fs::exists(pictures))
            for (auto& e : fs::directory_iterator(pictures)) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }
};

}  // namespace

TEST_F(DesktopHostTest, SharingCopiesThePictureUnderATimeStampedNameAndShowsIt) {
    writeFile(writable / "Ornavelle.png", "picture bytes");
    auto share = host.findStaticMethod(kActivity, kShare, kShareSig);
    ASSERT_TRUE(share);
    share("Ornavelle.png");
    share("Ornavelle.png");  // within the same second: a second file, the first kept

    auto files = pictureFiles();
    ASSERT_EQ(files.size(), 2u);
    for (auto& f : files) {
        // The name holds eight digits, a hyphen and six digits, with an optional further number to
        // tell apart copies made in the same second.
        EXPECT_TRUE(std::regex_match(f.filename().string(), std::regex(R"(Ornavelle-\d{8}-\d{6}(-\d+)?\.png)")))
            << f;
        EXPECT_EQ(readFile(f), "picture bytes");
    }
    auto opened = opener.takeOpened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    for (auto& address : opened) {
        EXPECT_TRUE(fs::path(address).is_absolute()) << address;
        EXPECT_TRUE(std::find(files.begin(), files.end(), fs::path(address)) != files.end()) << address;
    }
    EXPECT_TRUE(fs::exists(writable / "Ornavelle.png")) << "the game's own file stays";
}

TEST_F(DesktopHostTest, SharingTakesOnlyABareNameOfAPictureThatExists) {
    writeFile(writable / "Ornavelle.png", "picture bytes");
    // This file and the one in the sub-folder really exist, so their names must be refused for
    // their form and not because nothing is found.
    writeFile(tmp / "outside.png", "not the game's");
    writeFile(writable / "sub" / "inner.png", "in a sub-folder");
    auto share = host.findStaticMethod(kActivity, kShare, kShareSig);
    const std::vector<std::string> refused = {"../outside.png", (tmp / "outside.png").string(), "sub/inner.png",
                                              "sub", "..", "", "missing.png"};
    for (auto& name : refused) share(name);
    share();  // called without its string
    // Holds both when the pictures folder is empty and when it was never created.
    EXPECT_TRUE(pictureFiles().empty());
    EXPECT_TRUE(opener.takeOpened().empty());
}

TEST_F(DesktopHostTest, RatePageOpensTheConfiguredAddress) {
    // The class name is made up: the desktop host finds the method by name and signature alone.
    auto rate = host.findStaticMethod("any/Class", kRate, kRateSig);
    ASSERT_TRUE(rate);
    rate();
    EXPECT_EQ(opener.takeOpened(), (std::vector<std::string>{"https://velmora.example/rate-us"}));

    // Built without a pictures folder or an address, so the rate page falls back to the built-in
    // one.
    DesktopHost defaults(writable, opener);
    defaults.findStaticMethod(kActivity, kRate, kRateSig)();
    EXPECT_EQ(opener.takeOpened(), (std::vector<std::string>{VELMORA_RATE_URL}));
}

TEST_F(DesktopHostTest, UnknownMethodsLookUpAsNothingOnEitherHost) {
    RecorderHost recorder;
    const std::vector<std::pair<std::string, std::string>> unknown = {
        {kShare, kRateSig},                  // right name, wrong signature
        {kRate, kShareSig},
        {"shareScore", "(Ljava/lang/String;)V"},
        {"", ""},
    };
    // A picture that could be shared is in place, so a wrongly matched method would leave a
    // visible copy.
    writeFile(writable / "Ornavelle.png", "picture bytes");
    for (auto& [name, signature] : unknown) {
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (HostBridge* bridge : {static_cast<HostBridge*>(&host), static_cast<HostBridge*>(&recorder)}) {
            auto method = bridge->findStaticMethod(kActivity, name, signature);
            EXPECT_FALSE(method) << name << " " << signature;
            // Unlike an empty std::function, which throws when called, an empty method must accept
            // the call with or without a string.
            method("Ornavelle.png");  // does nothing
            method();
        }
    }
    EXPECT_TRUE(pictureFiles().empty());
    EXPECT_TRUE(opener.takeOpened().empty());
    EXPECT_TRUE(recorder.takeCalls().empty());
}

TEST(RecorderHost, LogsCallsAndOpensNothing) {
    RecorderHost host;
    host.findStaticMethod(kActivity, kShare, kShareSig)("Ornavelle.png");
    host.findStaticMethod(kActivity, kRate, kRateSig)();
    host.urlOpener().open("https://velmora.example/games");

    // A call without a string is logged as nullopt, which keeps it distinct from one given an
    // empty string.
    EXPECT_EQ(host.takeCalls(), (std::vector<HostCall>{{kActivity, kShare, kShareSig, "Ornavelle.png"},
                                                       {kActivity, kRate, kRateSig, std::nullopt}}));
    EXPECT_TRUE(host.takeCalls().empty());
    EXPECT_EQ(host.urls().takeOpened(), (std::vector<std::string>{"https://velmora.example/games"}));

    // A host that lacks the share method, as some devices do.
    RecorderHost withoutShare({kOpenRatePageMethod});
    EXPECT_FALSE(withoutShare.findStaticMethod(kActivity, kShare, kShareSig));
    EXPECT_TRUE(withoutShare.findStaticMethod(kActivity, kRate, kRateSig));
}
