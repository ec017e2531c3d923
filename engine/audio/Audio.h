#pragma once
// The sound player: effects with handles, one music channel, two volumes. This class holds what all
// back ends share (finding files, handles, missing names, the event log); a back end plays the sound.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/SoundLog.h"

namespace engine {

class FileSearch;

enum class SoundFormat { Unknown, Wav, Ogg, Mp3 };

// The format of a sound file told from its first bytes, whatever its name says.
SoundFormat sniffSoundFormat(std::string_view bytes);

class Audio {
public:
    explicit Audio(FileSearch& files) : files_(files) {}
    virtual ~Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Plays an effect named by bare file name. pitch 1 is the recorded speed, pan runs from -1 (left)
    // to 1 (right), gain from 0 to 1. Returns the effect's handle: 1, 2, 3 ..., never reused. A missing
    // or undecodable file plays nothing and is reported missing, and the call still gets a handle.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    // Stops that effect only: if it has ended and its channel now plays another, that one goes on.
    void stopEffect(int handle);
    void stopAllEffects();
    // 0 to 1; scales every effect, those playing now and those started later.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return log_.effectsVolume(); }

    // One music channel: starting music replaces what it played.
    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    // 0 to 1; kept across playMusic calls.
    void setMusicVolume(float volume);
    float musicVolume() const { return log_.musicVolume(); }

    // Holds every sound where it is (while the app is away) and lets it go on; nothing is lost.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    SoundLog& log() { return log_; }
    const SoundLog& log() const { return log_; }

protected:
    struct EffectParams {
        bool loop;
        float pitch;  // clamped to 0.25 .. 4
        float pan;    // clamped to -1 .. 1
        float gain;   // clamped to 0 .. 1, not yet scaled by the effects volume
    };

    // The back end's part. The start calls return false when the file cannot be decoded.
    virtual bool startEffect(int handle, const std::filesystem::path& path, const EffectParams& params) = 0;
    virtual void haltEffect(int handle) = 0;
    virtual void haltAllEffects() = 0;
    virtual void applyEffectsVolume(float volume) = 0;
    virtual bool startMusic(const std::filesystem::path& path, bool loop) = 0;
    virtual void haltMusic() = 0;
    virtual void applyMusicVolume(float volume) = 0;
    virtual void applyPaused(bool paused) { (void)paused; }

    // For back ends that decode nothing: whether the file holds a format a player could decode
    // (read once per path).
    bool looksLikeSound(const std::filesystem::path& path);

private:
    FileSearch& files_;
    SoundLog log_;
    bool paused_ = false;
    int nextHandle_ = 1;
    std::map<std::filesystem::path, bool> looksLikeSound_;
};

}  // namespace engine
