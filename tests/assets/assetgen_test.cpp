// The asset generator on tiny sources: broken sources stop it naming the entry, it makes again only
// what changed, an artist's override wins but keeps the size, names expand, and it copes without
// lame and espeak-ng.
#include <gtest/gtest.h>

#include <map>

#include "assets/AssetgenRun.h"
#include "support/TempFolder.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The part after the bar is the default of the template parameter "fill", so a manifest line may
// use this picture without setting it. A parameter with no default, such as {{colour}} below,
// stops the build when it is not set.
const std::string kSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><rect width=\"8\" height=\"8\" fill=\"{{fill|#F4A300}}\"/></svg>";
const std::string kClick = "length 0.1\ntone freq=880 dur=0.05 decay=30\n";

void writeAll(const TempFolder& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) writeFile(dir / name, bytes);
}

GeneratorRun generate(const TempFolder& dir) {
    return runGenerator({"--source", (dir / "src").string(), "--out", (dir / "out").string(), "-j", "2"});
}

// Only the PNG header: the generator reads no more of an override than that before copying it.
std::string pngHeader(int w, int h) {
    // The explicit length of 8 is needed because the second literal starts with zero bytes, and a
    // plain C string would end there. Those bytes are the chunk length, 13 (0x0d), and the chunk
    // type IHDR.
    std::string b = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores width and height as four bytes each, highest byte first: 16 becomes 00 00 00 10.
    for (int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xFF);
    // Five more bytes fill the 13 of IHDR (4 + 4 + 5). No checksum and no pixel data follow, so
    // this is not a picture that could be decoded.
    return b + std::string(5, '\0');
}

// One broken source tree and the pieces of text the generator's output must hold, so that the
// message leads to the entry as well as the reason.
struct BrokenCase {
    const char* what;
    std::map<std::string, std::string> files;  // under src/
    std::vector<std::string> expected;         // all must appear in the output
};

TEST(Assetgen, ABrokenSourceStopsTheBuildNamingTheEntryAndTheReason) {
    const std::string good = "folder common\npicture Good.png 8x8 art/square.svg\n";
    const std::vector<BrokenCase> cases = {
        {"SVG that does not parse",
         {{"manifest", good + "picture Bad.png 8x8 art/bad.svg\n"}, {"art/bad.svg", "<svg viewBox=\"0 0 8 8\"><rect"}},
         {"Bad.png (manifest:3)", "SVG"}},
        {"template parameter not set",
         {{"manifest", good + "picture Bad.png 8x8 art/bad.svg\n"}, {"art/bad.svg", "<svg viewBox=\"0 0 8 8\">{{colour}}</svg>"}},
         {"Bad.png", "parameter 'colour' is not set"}},
        {"unknown recipe line",
         {{"manifest", good + "folder Sounds\nsound Bad.wav sounds/bad.sound\n"}, {"sounds/bad.sound", "length 1\nbeep freq=3\n"}},
         {"Bad.wav (manifest:4)", "unknown line 'beep'"}},
        {"particle texture outside the manifest",
         {{"manifest", good + "folder Particles\nparticles Bad.plist fx.particles\n"},
          {"fx.particles", "[Bad]\ntextureFileName Nowhere.png\n"}},
         {"Bad.plist", "Nowhere.png"}},
        {"skeleton animating a bone it lacks",
         {{"manifest", good + "folder LevelScreen\nskeleton Bad.json bad.skeleton\n"},
          {"bad.skeleton", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
              "attachments": {"s": {"a": {"art": "art/square.svg", "size": [8, 8]}}},
              "animations": {"fly": {"bones": {"wing": {"rotate": [{"time": 0, "angle": 0}]}}}}})"}},
         {"Bad.json", "wing"}},
        {"one name twice", {{"manifest", good + "folder Other\npicture Good.png 8x8 art/square.svg\n"}}, {"Good.png", "made twice"}},
        {"a folder the game does not search", {{"manifest", "folder Elsewhere\npicture Good.png 8x8 art/square.svg\n"}},
         {"manifest:1", "not one of the 21"}},
        {"an include that is not there", {{"manifest", good + "include levels/gone.manifest\n"}}, {"manifest:3", "levels/gone.manifest"}},
        {"a range beyond 32 bits", {{"manifest", good + "picture A{99999999999..1}.png 8x8 art/square.svg\n"}},
         {"manifest:3", "range {99999999999..1}", "not a whole number"}},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // The square is present in all cases, so the build stops for the fault the case describes
        // and not for a missing drawing.
        writeAll(dir, {{"src/art/square.svg", kSquare}});
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : c.files) files["src/" + name] = bytes;
        writeAll(dir, files);
        const GeneratorRun run = generate(dir);
        EXPECT_NE(run.status, 0) << c.what;
        for (const auto& text : c.expected) EXPECT_NE(run.output.find(text), std::string::npos) << c.what << ":\n" << run.output;
        // For the picture cases: an entry that fails must not leave a file behind that a later run
        // could take for a finished one.
        EXPECT_FALSE(fs::exists(dir / "out/common/Bad.png")) << c.what;
    }
}

// One folder goes through five runs, each building on the output of the run before: a full build,
// nothing changed, a changed partial, a lost output and a shortened manifest. The order matters,
// because the expected counts are relative to the previous run.
TEST(Assetgen, MakesAgainOnlyWhatChangedAndRemovesWhatLeftTheManifest) {
    TempFolder dir;
    // a.svg pulls in part.svg with {{> ...}}, while square.svg stands alone. A change to the
    // partial must therefore reach A.png through a.svg, which itself stays untouched, and must
    // leave B.png as it is.
    writeAll(dir, {{"src/art/part.svg", "<svg viewBox=\"0 0 8 8\"><rect width=\"8\" height=\"8\" fill=\"#D7263D\"/></svg>"},
                   {"src/art/a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">{{> art/part.svg}}</svg>"},
                   {"src/art/square.svg", kSquare},
                   {"src/manifest", "folder common\npicture A.png 8x8 art/a.svg\npicture B.png 8x8 art/square.svg\n"}});
    GeneratorRun run = generate(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("2 made, 0 up to date"), std::string::npos) << run.output;
    // Kept to show later that the picture's bytes really changed, and not just the count in the
    // message.
    const std::string firstA = readFile(dir / "out/common/A.png");

    run = generate(dir);
    EXPECT_NE(run.output.find("0 made, 2 up to date"), std::string::npos) << run.output;

    // A partial changes: only the picture that pulls it in is made again.
    writeFile(dir / "src/art/part.svg", "<svg viewBox=\"0 0 8 8\"><rect width=\"8\" height=\"8\" fill=\"#1AA6B7\"/></svg>");
    run = generate(dir);
    EXPECT_NE(run.output.find("1 made, 1 up to date"), std::string::npos) << run.output;
    EXPECT_NE(readFile(dir / "out/common/A.png"), firstA);

    // A lost output is made again even though its stamp says current.
    fs::remove(dir / "out/common/B.png");
    run = generate(dir);
    EXPECT_NE(run.output.find("1 made, 1 up to date"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(dir / "out/common/B.png"));

    // B.png leaves the manifest while its drawing stays in the source folder. The manifest alone
    // decides what belongs in the output.
    writeFile(dir / "src/manifest", "folder common\npicture A.png 8x8 art/a.svg\n");
    run = generate(dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 stale files removed"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out/common/B.png"));
}

// An override is found by the output's file name under src/override, and takes the place of the
// drawing the manifest names.
TEST(Assetgen, AnOverrideReplacesThePictureButMustKeepItsSize) {
    TempFolder dir;
    writeAll(dir, {{"src/art/square.svg", kSquare}, {"src/manifest", "folder common\npicture A.png 8x8 art/square.svg\n"}});
    writeFile(dir / "src/override/A.png", pngHeader(8, 8));
    GeneratorRun run = generate(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    // Equal byte for byte: the override is copied and not drawn again. The header-only file would
    // not survive a decoding step.
    EXPECT_EQ(readFile(dir / "out/common/A.png"), pngHeader(8, 8));

    // Same name, other size. The build must stop and give both sizes, since the manifest's 8x8 is
    // what the rest of the game counts on.
    writeFile(dir / "src/override/A.png", pngHeader(16, 12));
    run = generate(dir);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("A.png"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("16x12, the manifest says 8x8"), std::string::npos) << run.output;
}

TEST(Assetgen, ListsExpandedRangesIncludedFilesAndFoldersWithBlanks) {
    TempFolder dir;
    // The range Item{1..3} stands for three entries, Item1.png to Item3.png, and the include
    // pattern takes in both files under levels. Quotes keep the blanks in "spa view", "Makeup "
    // and "Tap Me.wav".
    writeAll(dir, {{"src/manifest", "folder \"spa view\"\npicture Item{1..3}.png 10x12 art/square.svg fill=#000000|#FFFFFF\n"
                                    "include levels/*.manifest\n"},
                   {"src/levels/b.manifest", "folder \"Makeup \"\nsound \"Tap Me.wav\" sounds/click.sound\n"},
                   {"src/levels/a.manifest", "folder Sounds\nsound First.wav sounds/click.sound\n"}});
    // None of the drawings and recipes named above are written in this test, so listing must work
    // from the manifests alone, without opening the sources.
    const GeneratorRun run = runGenerator({"--source", (dir / "src").string(), "--list"});
    ASSERT_EQ(run.status, 0) << run.output;
    // One line per file with folder, name, role and size between tabs, and "-" where there is no
    // size. The whole text is compared, so the order counts as well: the main manifest's entries
    // first, then a.manifest before b.manifest. The blank after "Makeup" must survive up to the
    // tab.
    EXPECT_EQ(run.output,
              "spa view\tItem1.png\tpicture\t10x12\n"
              "spa view\tItem2.png\tpicture\t10x12\n"
              "spa view\tItem3.png\tpicture\t10x12\n"
              "Sounds\tFirst.wav\tsound\t-\n"
              "Makeup \tTap Me.wav\tsound\t-\n");
}

TEST(Assetgen, WithoutLameAndEspeakTheSoundsAreWavDataAndTheBuildSaysSoOnce) {
    TempFolder dir;
    // A .m4a is a name the game asks for; the back end reads its data, as for a .mp3.
    writeAll(dir, {{"src/sounds/click.sound", kClick},
                   {"src/sounds/praise_chime.sound", "length 0.3\nnotes beat=0.1 seq=\"{{seq|C6}}\" wave=bell\n"},
                   {"src/manifest", "folder Sounds\nsound Click.mp3 sounds/click.sound\nsound Buzz.m4a sounds/click.sound\n"
                                    "voice good.mp3 \"Good!\" seq=\"E6 G6\"\nvoice wow.mp3 \"Wow!\"\n"}});
    // This folder is never created, so a generator that looks for its helper programs there finds
    // neither, even on a machine that has both installed.
    const std::string nowhere = (dir / "no-programs").string();
    const GeneratorRun run = runGenerator({"--source", (dir / "src").string(), "--out", (dir / "out").string()}, &nowhere);
    ASSERT_EQ(run.status, 0) << run.output;
    // Counts how often a text occurs in the output. The manifest has two voices and several
    // compressed sounds, so a notice printed per file would give more than 1.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("espeak-ng is not installed"), 1u) << run.output;
    EXPECT_EQ(count("lame is not installed"), 1u) << run.output;
    // WAV data starts with "RIFF" whatever the file is called. The names must stay as the manifest
    // gives them, because the game asks for them by those names.
    for (const char* name : {"Click.mp3", "Buzz.m4a", "good.mp3", "wow.mp3"})
        EXPECT_EQ(readFile(dir / "out/Sounds" / name).compare(0, 4, "RIFF"), 0) << name;
}

}  // namespace
}  // namespace velmora::test
