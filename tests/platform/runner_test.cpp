// The headless runner: scripts, the dump, screenshots, errors, and the command line.
#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/graphics/Image.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/ScriptRunner.h"
#include "tests/support/Harness.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

using namespace velmora;
using velmora::test::runFor;

namespace {
// What a finished script run leaves behind: the exit status, everything written to the output
// stream, and the error text. Text the game writes to stderr is not in here; a test that wants it
// captures it around the call.
struct Outcome {
    int status;
    std::string out, error;
};
// Runs a whole script in a Session of its own, so no state passes from one call to the next. The
// Session is gone on return, which is why only copied text and the status come back; a test that
// needs the live scene builds its own Session and ScriptRunner.
Outcome play(const std::string& script, SessionOptions o = {}) {
    Session s(o);
    std::istringstream in(script);
    std::ostringstream out;
    ScriptResult r = ScriptRunner(s, out).run(in);
    return {r.status, out.str(), r.error};
}
// Works because a dump is one line of JSON: the last line read is the newest dump. When nothing
// was printed, parse() gets an empty string and throws, so callers assert the status first.
nlohmann::json lastDump(const Outcome& r) {
    std::istringstream lines(r.out);
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    return nlohmann::json::parse(last);
}
}  // namespace

// The tap's y of 342 follows from the layer's scale: 512 + (300 - 512) * 0.8 = 342.4 in a frame
// 1024 high. The x of 384 is the centre of the 768 width, so scaling leaves it alone.
TEST(Runner, PlayLeadsToTheMapAndTheDumpHasEveryField) {
    // Play sits at (384, 300) of the title layer, which is scaled 0.8 about its centre.
    Outcome r = play("# to the map\nwait 1.2\ntap 384 342\nwait 1.6\ndump\n");
    ASSERT_EQ(r.status, 0) << r.error;
    auto j = lastDump(r);
    EXPECT_EQ(j["scene"], "LevelScroll");
    // Asks contains() before most of the reads below, because [] on a json that is not const adds
    // a missing key as null.
    for (const char* field : {"time", "scene", "globals", "store", "sounds", "music", "effectsVolume", "host", "urls",
                              "files", "missing", "nodes"})
        EXPECT_TRUE(j.contains(field)) << field;
    EXPECT_TRUE(j["time"].is_number());
    EXPECT_EQ(j["globals"]["MaintainedItem"].size(), 50u);
    EXPECT_EQ(j["store"]["UnlockLevel"], 1);
    EXPECT_TRUE(j["sounds"].is_array());
    EXPECT_TRUE(j["music"]["file"].is_string());
    // The nodes field is a single object, the root of the tree, with the others nested under its
    // children. The loop below checks the fields of the root alone.
    const auto& root = j["nodes"];
    for (const char* field : {"name", "kind", "x", "y", "scaleX", "scaleY", "rotation", "opacity", "visible", "z", "tag",
                              "actions", "box", "children"})
        EXPECT_TRUE(root.contains(field)) << field;
    EXPECT_EQ(root["box"].size(), 4u);
}

TEST(Runner, MalformedLinesStopWithTheirLineNumber) {
    struct Case {
        std::string script, error;
    };
    // The texts are compared whole, so rewording a message means changing it here too. 1e39 is
    // refused as a number because it is beyond the largest float, about 3.4e38. The word of ten
    // million characters must come back cut short, with its full length beside it.
    for (const Case& c : {Case{"wait 1\nfly 3 4\n", "line 2: unknown command 'fly'"},
                          Case{"tap 1\n", "line 1: 'tap' takes 2 numbers, got 1"},
                          Case{"\n# comment\ndrag 1 2 3 x\n", "line 3: 'x' is not a number"},
                          Case{"wait -1\n", "line 1: 'wait' needs a time of 0 or more seconds"},
                          Case{"key home\n", "line 1: 'key' takes 'back'"},
                          Case{"dump now\n", "line 1: 'dump' takes nothing"},
                          // Once skipped in silence: the frame count overflowed its int.
                          Case{"wait 3.6e7\n", "line 1: 'wait' takes at most 86400 seconds (a day)"},
                          Case{"tap 1 1e39\n", "line 1: '1e39' is not a number"},
                          Case{"wait 1\n" + std::string(10'000'000, 'x') + "\n",
                               "line 2: unknown command 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (10000000 characters)"}}) {
        Outcome r = play(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.error, c.error);
    }
}

// Two separate Sessions with seed 7 must end in the same node tree and the same sounds. The other
// fields of the dump are not compared.
TEST(Runner, SameScriptSameSeedSameDump) {
    const std::string script = "wait 1.5\ntap 384 342\nwait 2\ndump\n";
    SessionOptions o;
    o.seed = 7;
    Outcome a = play(script, o), b = play(script, o);
    ASSERT_EQ(a.status, 0);
    auto ja = lastDump(a), jb = lastDump(b);
    EXPECT_EQ(ja["nodes"], jb["nodes"]);
    EXPECT_EQ(ja["sounds"], jb["sounds"]);
}

TEST(Runner, ShotWritesAFramePicture) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // each other's picture.
    auto file = std::filesystem::temp_directory_path() / ("velmora-shot-" + std::to_string(::getpid()) + ".png");
    Outcome r = play("wait 2\nshot " + file.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.error;
    // Reading the file back through the engine's own loader shows that it is a whole picture, not
    // just that a file was made.
    auto image = engine::Image::load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 768);
    EXPECT_EQ(image->height, 1024);
    std::filesystem::remove(file);
}

TEST(Runner, QuitEndsTheRunAtOnce) {
    // The second line is an unknown command and would give status 2 if it were run, so status 0
    // shows that nothing after quit is executed.
    Outcome r = play("quit\nfly\n");
    EXPECT_EQ(r.status, 0);
}

TEST(CommandLineTest, OptionsAndTheirErrors) {
    std::string error;
    auto cl = parseCommandLine({"--headless", "--frame", "1125x2436", "--seed", "9", "--store", "UnlockLevel=5",
                                "--store", "isFirstTime=true", "--script", "x.txt"},
                               error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->mode, CommandLine::Mode::Headless);
    EXPECT_EQ(cl->session.frame, engine::Size(1125, 2436));
    EXPECT_EQ(cl->session.seed, 9u);
    ASSERT_EQ(cl->session.store.size(), 2u);
    // The store's values are typed by their text: 5 becomes an int and true a bool. std::get
    // throws if the variant holds another type, so these lines check the type as well as the
    // value.
    EXPECT_EQ(std::get<int>(cl->session.store[0].second), 5);
    EXPECT_EQ(std::get<bool>(cl->session.store[1].second), true);
    EXPECT_EQ(cl->script, "x.txt");
    // With both options given, --monkey decides the mode. The list below shows that it needs
    // --headless beside it and at least one event.
    auto monkey = parseCommandLine({"--headless", "--monkey", "200000", "--seed", "4"}, error);
    ASSERT_TRUE(monkey) << error;
    EXPECT_EQ(monkey->mode, CommandLine::Mode::Monkey);
    EXPECT_EQ(monkey->monkeyEvents, 200000);
    // One mistake per entry: a frame that is not a size, a store value that is neither a number
    // nor true or false, an option without its value, an unknown option, a store entry without a
    // key, no monkey events, and --monkey without --headless.
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--frame", "big"}, {"--store", "UnlockLevel=five"}, {"--seed"}, {"--fly"}, {"--store", "=3"},
             {"--headless", "--monkey", "0"}, {"--monkey", "100"}}) {
        EXPECT_FALSE(parseCommandLine(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineTest, HelpExplainsEveryOptionTheProgramTakesAndVersionPrintsIt) {
    std::filesystem::path program = std::filesystem::path(VELMORA_BINARY_DIR) / "velmora";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    TempFolder out;
    ASSERT_EQ(runFor({program.string(), "--help"}, std::chrono::seconds(20), {.output = out / "help.txt"}), 0);
    const std::string help = readFile(out / "help.txt");
    // Each option explained is one the program takes, and each it takes is explained.
    std::set<std::string> explained;
    // An option counts as explained only when it opens a line indented by exactly two spaces.
    // Mentions inside running text, or on lines indented further, are not collected.
    const std::regex optionLine("\\n  (--[a-z]+)");
    for (std::sregex_iterator m(help.begin(), help.end(), optionLine), end; m != end; ++m)
        explained.insert((*m)[1]);
    // This list is kept by hand: a new option has to be added here as well as to the help text, or
    // the comparison below fails.
    const std::set<std::string> taken{"--headless", "--script", "--monkey", "--demo",  "--out",  "--frame",
                                      "--data",     "--assets", "--seed",   "--store", "--frames", "--help",
                                      "--version"};
    EXPECT_EQ(explained, taken);
    std::string error;
    for (const std::string& option : taken) {
        // Given alone, some options fail for want of a value, so the result is ignored and only
        // the complaint about an unknown option is ruled out.
        parseCommandLine({option}, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << option;
    }
    ASSERT_EQ(runFor({program.string(), "--version"}, std::chrono::seconds(20), {.output = out / "version.txt"}), 0);
    // regex_match has to cover the whole output, so the name, three numbers parted by dots and one
    // newline are all that may be printed.
    EXPECT_TRUE(std::regex_match(readFile(out / "version.txt"), std::regex("velmora [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << readFile(out / "version.txt");
}

TEST(Runner, TheGameEndingItselfEndsTheRunWithStatusZero) {
    // Built by hand instead of through play(), because the test must look into the scene between
    // two lines of the script.
    Session s;
    std::ostringstream out;
    ScriptRunner runner(s, out);
    ScriptResult r;
    ASSERT_TRUE(runner.runLine("wait 2.1", 1, r));
    ASSERT_TRUE(runner.runLine("key back", 2, r));  // the title screen asks whether to quit
    engine::Node* yes = s.scene()->findByName("yes");
    ASSERT_NE(yes, nullptr);
    // The button's place is taken from the running scene and written into the script as a tap, so
    // the test does not depend on the layout of the box.
    engine::Vec2 p = s.centreOf(*yes);
    // The second line is no command and would end the run with status 2. Status 0 therefore shows
    // that the runner stops reading once the session has ended.
    std::istringstream rest("tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nthis line is never read\n");
    r = runner.run(rest);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(r.status, 0);
}

TEST(Runner, TheExecutableReportsAMalformedLineWithStatusTwo) {
    const std::string exe = VELMORA_BINARY_DIR "/velmora";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no " << exe;
    auto err = std::filesystem::temp_directory_path() / ("velmora-err-" + std::to_string(::getpid()));
    // The doubled backslashes reach the shell as \n, which printf turns into line ends. The script
    // arrives on standard input, which --script - selects, and stderr goes to the file read below.
    std::string cmd = "printf 'wait 0.1\\ntap 1 2 3\\n' | " + exe + " --headless --seed 1 --script - 2>" + err.string();
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code, so WIFEXITED must hold before
    // WEXITSTATUS means anything. The status of a pipeline is that of its last command, here the
    // executable.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(message, "line 2: 'tap' takes 2 numbers, got 3\n");
    std::filesystem::remove(err);
}

// Names from the store, the data folder and damaged content may hold any bytes; the dump once
// aborted on them. It replaces what is not UTF-8 and stays one line of JSON.
TEST(Runner, TheDumpReplacesBytesThatAreNotUtf8) {
    SessionOptions o;
    // The bytes ff and fe cannot occur in UTF-8, so each is replaced on its own: two bad bytes
    // give two replacement characters, ef bf bd twice, in the key looked up below.
    o.store = {{"key\xff\xfe", 1}};
    Session s(o);
    // e9 would open a sequence of three bytes, but a full stop follows. Only that byte may be
    // replaced; the .png after it has to survive. The c3 in the next name is the same case for a
    // sequence of two.
    writeFile(s.dataDir() / "caf\xe9.png", "x");
    s.engine().files().reportMissing("page\xc3.png");
    std::ostringstream out;
    std::istringstream script("dump\n");
    ScriptResult r = ScriptRunner(s, out).run(script);
    ASSERT_EQ(r.status, 0) << r.error;
    // Parses the whole output rather than its last line, so a second line of any other text would
    // make parse() throw.
    auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["store"]["key\xef\xbf\xbd\xef\xbf\xbd"], 1);
    EXPECT_NE(j["files"].dump().find("caf\xef\xbf\xbd.png"), std::string::npos) << j["files"];
    EXPECT_NE(j["missing"].dump().find("page\xef\xbf\xbd.png"), std::string::npos) << j["missing"];
}

// What the executable is given to read: a folder for a script, a file for the data folder, an
// asset folder that is not there. Each is a clear error with exit status 2 and no run.
TEST(CommandLineTest, PathsThatCannotServeAreErrors) {
    TempFolder tmp;
    writeFile(tmp / "a-file", "x");
    // Checks that the arguments themselves parse, so that an error seen below comes from looking
    // at the paths and not from the command line's syntax.
    auto parse = [](std::vector<std::string> args) {
        std::string error;
        auto cl = parseCommandLine(args, error);
        EXPECT_TRUE(cl) << error;
        return *cl;
    };
    EXPECT_EQ(checkPaths(parse({"--headless", "--data", (tmp / "a-file").string()})),
              "--data " + (tmp / "a-file").string() + " is a file, not a folder");
    EXPECT_EQ(checkPaths(parse({"--headless", "--assets", (tmp / "gone").string()})),
              "--assets " + (tmp / "gone").string() + " is not a folder");
    // An empty string means no complaint. Neither folder of this path exists, so a missing parent
    // is accepted too.
    EXPECT_EQ(checkPaths(parse({"--headless", "--data", (tmp / "new" / "folder").string()})), "")
        << "a folder that is not there yet is made";

    std::istringstream none;
    std::ostringstream out, err;
    CommandLine cl = parse({"--headless", "--script", tmp.path().string()});
    // The input stream is empty and not used as the script, since --script names a path. The
    // return value is the exit status, and the message goes to the stream passed for errors.
    EXPECT_EQ(runScriptFromCommandLine(cl, none, out, err), 2);
    EXPECT_EQ(err.str(), "velmora: the script " + tmp.path().string() + " is a folder, not a file\n");
}

// Progress that cannot be kept is said once on stderr, and the game plays on in memory.
TEST(Runner, ADataFolderThatCannotBeMadeSaysSoOnceAndPlaysOn) {
    TempFolder tmp;
    writeFile(tmp / "a-file", "x");
    SessionOptions o;
    // A path below a regular file cannot be created whatever rights the user has, so the failure
    // does not depend on permissions.
    o.dataDir = tmp / "a-file" / "data";
    // Capturing has to begin before play(), since the Session is created inside it and the message
    // may come as early as that.
    testing::internal::CaptureStderr();
    Outcome r = play("wait 1.2\ntap 384 342\nwait 1.6\ndump\n", o);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(lastDump(r)["scene"], "LevelScroll");
    EXPECT_EQ(lastDump(r)["store"]["UnlockLevel"], 1) << "the first run's progress is in memory";
    EXPECT_NE(said.find("progress will not be kept"), std::string::npos) << said;
    // The first and the last match are the same place only when the text occurs once. The check
    // above is needed as well, because two failed searches would also be equal.
    EXPECT_EQ(said.find("progress will not be kept"), said.rfind("progress will not be kept")) << said;
}
