/*
 * Checks how a sound's format is told from its bytes, then runs one script of requests through
 * both audio back ends and compares the logged events, and last looks at what the SDL mixer does
 * with its channels, volumes, pauses and music. The sound files are generated into a temporary
 * folder for each test, and SDL plays to its dummy driver, so no sound card is needed. The tests
 * follow a sound by the handle playEffect returns; a file that cannot be played still gets one and
 * is noted in FileSearch::missing().
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/storage/FileSearch.h"
#include "tests/support/TempFolder.h"

// POSIX leaves it to the program to declare this variable; posix_spawnp below needs it to hand the
// environment on.
extern char** environ;

using namespace engine;
using Kind = SoundEvent::Kind;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono sine tone as a WAV file.
std::string wavTone(double seconds, int rate = 22050, double hertz = 440) {
    // Writes the lowest byte first, as WAV needs, whatever the machine's own byte order: le(22050,
    // 4) gives 22 56 00 00 in hex, because 22050 is 0x5622.
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    uint32_t frames = uint32_t(seconds * rate);
    std::string samples;
    // The sample is made a signed 16-bit number first and then an unsigned one, which keeps the
    // bit pattern of negative values. The peak of 8000 stays well inside the 16-bit range.
    for (uint32_t i = 0; i < frames; ++i)
        samples += le(uint16_t(int16_t(8000 * std::sin(2 * M_PI * hertz * i / rate))), 2);
    // The RIFF size counts what follows it: 4 bytes "WAVE", 24 for the format chunk, 8 for the
    // data chunk's head, then the samples, hence 36 plus their size. The format fields are PCM
    // (1), one channel, the rate, bytes per second (rate * 2), 2 bytes per frame and 16 bits. Two
    // seconds at 22050 Hz make 44100 frames, or 88200 bytes of samples.
    return "RIFF" + le(36 + uint32_t(samples.size()), 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(uint32_t(samples.size()), 4) +
           samples;
}

bool onPath(const std::string& program) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Walks the entries between the colons. For "/bin:/usr/bin" (13 characters) it tries 0 to 4,
    // then 5 to 13, and then stands at 14, past the end, which stops the loop.
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        if (access((path.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// Runs a program without a shell; true when it exits with 0.
bool run(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which was taken by value: they are writable and
    // live until the function returns. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code has a meaning only if the program ended by itself, so WIFEXITED comes first; a
    // program killed by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sound files in one asset folder: "tone.wav", "tone.mp3" (when lame is there), "wav inside.mp3"
// (WAV bytes under an MP3 name), "damaged.mp3" (an MP3 header and noise) and "text.wav".
struct SoundFolder {
    TempFolder tmp;
    FileSearch files;
    bool haveMp3 = false;

    SoundFolder() {
        fs::path folder = tmp / "sounds";
        writeFile(folder / "tone.wav", wavTone(2));
        writeFile(folder / "wav inside.mp3", wavTone(2));
        // Starts like an MP3, so it passes the format check and fails later, in the decoder.
        // "text.wav" fails earlier, because its bytes match no known format.
        writeFile(folder / "damaged.mp3", "ID3\x04" + std::string(600, '\x5a'));
        writeFile(folder / "text.wav", "these are not the bytes of a sound");
        // The MP3 file is optional: without lame haveMp3 stays false, and the tests skip or play
        // the WAV bytes under an MP3 name instead. If lame is there but fails, the test using this
        // folder fails.
        if (onPath("lame")) {
            haveMp3 = run({"lame", "--quiet", (folder / "tone.wav").string(), (folder / "tone.mp3").string()});
            EXPECT_TRUE(haveMp3) << "lame could not encode the MP3 fixture";
        }
        files.setAssetRoot(tmp.path());
        files.addSearchFolder("sounds");
    }
};

using AudioFactory = std::function<std::unique_ptr<Audio>(FileSearch&)>;

std::unique_ptr<Audio> makeRecorder(FileSearch& files) { return std::make_unique<RecorderAudio>(files); }
std::unique_ptr<Audio> makeSdl(FileSearch& files) {
    // Must come before the SdlAudio is made, because SDL picks its driver when audio is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return std::make_unique<SdlAudio>(files);
}

template <class Pred>
bool eventually(Pred pred) {
    // Up to 200 waits of 10 ms, so about 2 seconds before giving up; it returns as soon as the
    // condition holds.
    for (int i = 0; i < 200 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pred();
}

}  // namespace

TEST(SoundFormat, ToldFromTheBytesNotTheName) {
    struct Case {
        std::string bytes;
        SoundFormat format;
    } cases[] = {
        {wavTone(0.01), SoundFormat::Wav},
        {"OggS\0\x02" + std::string(20, '\0'), SoundFormat::Ogg},
        {"ID3\x04\0\0\0\0\0\0", SoundFormat::Mp3},
        {"\xFF\xFB\x90\x64", SoundFormat::Mp3},  // MPEG-1 layer III frame
        {"\xFF\xF3\x40\xC4", SoundFormat::Mp3},  // MPEG-2 layer III, as lame writes at 22050 Hz
        {"\xFF\xFD\x90\x64", SoundFormat::Unknown},  // layer II
        {"\xFF\xFB\xF0\x64", SoundFormat::Unknown},  // bad bit rate
        {"RIFF\x10\0\0\0AVI LIST", SoundFormat::Unknown},
        {"RIFF", SoundFormat::Unknown},
        {"", SoundFormat::Unknown},
        {"\x89PNG\r\n", SoundFormat::Unknown},
    };
    // PrintToString shows the unprintable bytes as escapes, so a failing case can be recognised in
    // the output.
    for (auto& c : cases) EXPECT_EQ(sniffSoundFormat(c.bytes), c.format) << testing::PrintToString(c.bytes);
}

// Both back ends log the same way.
class AudioLog : public testing::TestWithParam<AudioFactory> {};

// Handles count up from 1 and a number is not given out twice, not even after stopAllEffects.
// Requests are logged whether or not the sound could be played, so the recorder and the SDL back
// end must give the same list.
TEST_P(AudioLog, LogsEveryRequestWithHandlesThatAreNeverReused) {
    SoundFolder sounds;
    auto audio = GetParam()(sounds.files);

    int first = audio->playEffect("tone.wav");
    int looped = audio->playEffect("tone.wav", true, 1.0f, -0.5f, 0.7f);
    int missing = audio->playEffect("nowhere.mp3");
    int damaged = audio->playEffect("text.wav");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(looped, 2);
    EXPECT_EQ(missing, 3) << "a missing sound still gets a handle of its own";
    EXPECT_EQ(damaged, 4);
    audio->stopEffect(looped);
    audio->stopEffect(0);   // never handed out: nothing to log
    audio->stopEffect(99);
    // Above the range: the log and effectsVolume() below show it held at 1.0.
    audio->setEffectsVolume(1.5f);
    audio->playMusic("tone.wav");
    audio->setMusicVolume(0.1f);
    audio->stopAllEffects();
    EXPECT_EQ(audio->playEffect("tone.wav"), 5);

    // The order is that of the calls. A stop carries the handle but no file name, the two stops of
    // unknown handles leave no entry, and music is logged as looping because that is the default
    // of playMusic.
    std::vector<SoundEvent> expected = {
        {Kind::EffectStarted, "tone.wav", false, 1},
        {Kind::EffectStarted, "tone.wav", true, 2},
        {Kind::EffectStarted, "nowhere.mp3", false, 3},
        {Kind::EffectStarted, "text.wav", false, 4},
        {Kind::EffectStopped, "", false, 2},
        {.kind = Kind::EffectsVolume, .volume = 1.0f},
        {Kind::MusicStarted, "tone.wav", true},
        {.kind = Kind::MusicVolume, .volume = 0.1f},
        {Kind::AllEffectsStopped},
        {Kind::EffectStarted, "tone.wav", false, 5},
    };
    EXPECT_EQ(audio->log().takeEvents(), expected);
    EXPECT_TRUE(audio->log().takeEvents().empty()) << "taking empties the log";
    EXPECT_EQ(audio->log().musicFile(), "tone.wav");
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f);
    // Both back ends report the file that is not there and the one whose bytes are no sound, so
    // the recorder has to look into the files too.
    EXPECT_EQ(sounds.files.missing(), (std::set<std::string>{"nowhere.mp3", "text.wav"}));

    audio->stopMusic();
    EXPECT_EQ(audio->log().musicFile(), "");
    audio->playMusic("nowhere.ogg", false);
    EXPECT_EQ(audio->log().takeEvents(),
              (std::vector<SoundEvent>{{Kind::MusicStopped}, {Kind::MusicStarted, "nowhere.ogg", false}}));
    EXPECT_TRUE(sounds.files.missing().count("nowhere.ogg"));
}

// The names go by position: makeRecorder is first and gets index 0. Swapping the values without
// changing the lambda would mislabel the results.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, AudioLog, testing::Values(makeRecorder, makeSdl),
                         [](const auto& info) { return info.index == 0 ? "Recorder" : "Sdl"; });

struct SdlAudioTest : testing::Test {
    SoundFolder sounds;
    std::unique_ptr<SdlAudio> audio;
    // The assertion is fatal, so googletest does not run the test body when the device did not
    // open.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<SdlAudio>(sounds.files);
        ASSERT_TRUE(audio->isOpen()) << "the dummy audio driver did not open";
    }
};

TEST_F(SdlAudioTest, PlaysWavAndMp3AndStopsOnlyTheHandleAskedFor) {
    if (!sounds.haveMp3) GTEST_SKIP() << "lame is not installed, so there is no MP3 to play";
    // Looped, so that neither sound can end by itself while the checks run; a handle that stops
    // playing was stopped by a call.
    int wav = audio->playEffect("tone.wav", true);
    int mp3 = audio->playEffect("tone.mp3", true);
    EXPECT_TRUE(audio->isPlaying(wav));
    EXPECT_TRUE(audio->isPlaying(mp3));
    EXPECT_TRUE(sounds.files.missing().empty());

    audio->stopEffect(wav);
    EXPECT_FALSE(audio->isPlaying(wav));
    EXPECT_TRUE(audio->isPlaying(mp3));

    // The freed channel goes to the next effect; the old handle must not stop it.
    int next = audio->playEffect("tone.wav", true);
    EXPECT_TRUE(audio->isPlaying(next));
    audio->stopEffect(wav);
    EXPECT_TRUE(audio->isPlaying(next));
    EXPECT_TRUE(audio->isPlaying(mp3));

    audio->stopAllEffects();
    EXPECT_FALSE(audio->isPlaying(next));
    EXPECT_FALSE(audio->isPlaying(mp3));
}

TEST_F(SdlAudioTest, AnEffectThatEndedLeavesItsChannelsNextSoundAlone) {
    sounds.files.addSearchFolder("short");
    writeFile(sounds.tmp / "short" / "blip.wav", wavTone(0.05));
    int blip = audio->playEffect("blip.wav");
    // Waits for the natural end, which frees the channel without a stopEffect call. The old handle
    // must lose its channel in this way as well.
    ASSERT_TRUE(eventually([&] { return !audio->isPlaying(blip); })) << "a 50 ms sound did not end";
    int next = audio->playEffect("tone.wav", true);
    audio->stopEffect(blip);
    EXPECT_TRUE(audio->isPlaying(next));
}

TEST_F(SdlAudioTest, ChannelsGrowWhenAllAreBusy) {
    std::vector<int> handles;
    // 40 looping effects are well above the 8 channels SDL_mixer starts with, and none of them
    // ends to make room. Each handle must still have a channel of its own afterwards.
    for (int i = 0; i < 40; ++i) handles.push_back(audio->playEffect("tone.wav", true, 1, 0, 0.1f));
    for (int h : handles) EXPECT_TRUE(audio->isPlaying(h)) << "handle " << h;
}

TEST_F(SdlAudioTest, EffectsVolumeScalesPlayingAndLaterEffects) {
    int half = audio->playEffect("tone.wav", true, 1, 0, 0.5f);
    // The mixer's full volume is 128. An effect at 0.5 gives 64, and with the effects volume at
    // 0.5 it drops to 32; an effect started later at full strength gets 128 * 0.5 = 64.
    EXPECT_EQ(audio->mixerVolumeOf(half), 64);
    audio->setEffectsVolume(0.5f);
    EXPECT_EQ(audio->mixerVolumeOf(half), 32);
    int full = audio->playEffect("tone.wav", true);
    EXPECT_EQ(audio->mixerVolumeOf(full), 64);
    audio->setEffectsVolume(0);
    EXPECT_EQ(audio->mixerVolumeOf(half), 0);
    EXPECT_EQ(audio->mixerVolumeOf(full), 0);
    EXPECT_TRUE(audio->isPlaying(full)) << "silenced, not stopped";
}

TEST_F(SdlAudioTest, PausedSoundsAreHeldWhereTheyAreAndGoOnWhenResumed) {
    const char* track = sounds.haveMp3 ? "tone.mp3" : "wav inside.mp3";
    int before = audio->playEffect("tone.wav", true);
    audio->playMusic(track);
    // Pausing has to hold the sounds that already play and also those started before it is lifted,
    // which is why one effect starts on each side of this call.
    audio->setPaused(true);
    int during = audio->playEffect("tone.wav", true);  // started while paused: held as well
    EXPECT_TRUE(audio->isHeld(before));
    EXPECT_TRUE(audio->isHeld(during));
    EXPECT_TRUE(audio->isMusicHeld());
    audio->setPaused(false);
    for (int handle : {before, during}) {
        EXPECT_TRUE(audio->isPlaying(handle)) << "a held sound was lost";
        EXPECT_FALSE(audio->isHeld(handle));
    }
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->isMusicHeld());
}

TEST_F(SdlAudioTest, FormatComesFromTheBytesAndBadFilesPlayNothing) {
    int disguised = audio->playEffect("wav inside.mp3", true);
    int pitched = audio->playEffect("tone.wav", true, 2.0f, 1.0f);
    int damaged = audio->playEffect("damaged.mp3", true);
    int text = audio->playEffect("text.wav", true);
    EXPECT_TRUE(audio->isPlaying(disguised));
    EXPECT_TRUE(audio->isPlaying(pitched));
    EXPECT_FALSE(audio->isPlaying(damaged));
    EXPECT_FALSE(audio->isPlaying(text));
    // "wav inside.mp3" must not be in the set: its name says MP3, but its bytes are a good WAV and
    // it plays.
    EXPECT_EQ(sounds.files.missing(), (std::set<std::string>{"damaged.mp3", "text.wav"}));
}

TEST_F(SdlAudioTest, MusicPlaysStopsAndIsReplaced) {
    const char* track = sounds.haveMp3 ? "tone.mp3" : "wav inside.mp3";
    audio->playMusic(track);
    EXPECT_TRUE(audio->isMusicPlaying());
    // The old track must stop although the new one cannot be decoded; otherwise the music heard
    // would not be the music last asked for.
    audio->playMusic("damaged.mp3");
    EXPECT_FALSE(audio->isMusicPlaying()) << "new music replaces the old even when it cannot play";
    audio->playMusic(track);
    audio->setMusicVolume(0);
    EXPECT_TRUE(audio->isMusicPlaying()) << "silent music keeps running";
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
}
