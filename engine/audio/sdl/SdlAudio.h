#pragma once
// The sound player on SDL2_mixer. Effects are decoded once per file and pitch and kept; each plays
// on a mixer channel of its own, and channels are added when all are busy. Music streams from the
// file's bytes, held in memory while it plays.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public Audio {
public:
    // Opens the audio device (SDL's audio subsystem is started here and stopped by the destructor).
    explicit SdlAudio(FileSearch& files);
    ~SdlAudio() override;

    // False when no audio device could be opened: nothing is heard then, the log and the missing
    // names work as usual.
    bool isOpen() const { return open_; }
    // Whether the effect with that handle is still sounding.
    bool isPlaying(int handle) const;
    // The mixer volume (0 to 128: gain x effects volume) of that effect; -1 when it is not playing.
    int mixerVolumeOf(int handle) const;
    bool isMusicPlaying() const;
    // Whether the mixer holds that effect, or the music, where it is (Audio::setPaused).
    bool isHeld(int handle) const;
    bool isMusicHeld() const;

protected:
    bool startEffect(int handle, const std::filesystem::path& path, const EffectParams& params) override;
    void haltEffect(int handle) override;
    void haltAllEffects() override;
    void applyEffectsVolume(float) override;
    bool startMusic(const std::filesystem::path& path, bool loop) override;
    void haltMusic() override;
    void applyMusicVolume(float volume) override;
    void applyPaused(bool paused) override;

private:
    struct Channel {
        int handle = 0;  // the effect last started on it
        float gain = 1;
    };
    // Decoded sound for that file at that pitch; null when it cannot be decoded.
    Mix_Chunk* chunkFor(const std::filesystem::path& path, float pitch);
    // A channel not playing, adding channels when all are busy; -1 when none can be had.
    int freeChannel();
    int channelOf(int handle) const;
    void setChannelVolume(int channel);

    bool open_ = false;
    std::vector<Channel> channels_;
    std::map<std::pair<std::filesystem::path, int>, Mix_Chunk*> chunks_;  // key: path, pitch x 100
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // the stream music_ reads from
};

}  // namespace engine
