/*
 * Plays sound through SDL_mixer. Effects are decoded whole into chunks, cached by path and pitch,
 * and channels_ records which handle each mixer channel was last given, so a handle can be traced
 * back to its channel. Music plays from a file image held in memory for as long as the music
 * exists. If the device does not open, open_ stays false and the start calls merely check that the
 * file looks like sound, so missing files are still reported.
 */
#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The channel count doubles on demand: 16, 32, 64, 128, 256.
constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 256;

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The reader points into bytes without copying, so the string must outlive it. A chunk is decoded
// before its loader returns and can use a local string; music needs the member musicBytes_.
SDL_RWops* readerFor(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// A copy of a 16-bit chunk played at another speed (linear interpolation).
Mix_Chunk* resampled(const Mix_Chunk& chunk, float pitch, int channels) {
    const auto* in = reinterpret_cast<const Sint16*>(chunk.abuf);
    size_t inFrames = chunk.alen / (sizeof(Sint16) * channels);
    // A frame is one sample per channel. At pitch 2, 1000 frames become 500 and last half as long;
    // at 0.5 they become 2000.
    size_t outFrames = static_cast<size_t>(inFrames / pitch);
    if (inFrames < 2 || outFrames == 0) return nullptr;
    Uint32 bytes = static_cast<Uint32>(outFrames * channels * sizeof(Sint16));
    // Taken from SDL's allocator because Mix_FreeChunk gives the samples back to it.
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!out) return nullptr;
    for (size_t i = 0; i < outFrames; ++i) {
        // At pitch 1.5, output frame 3 reads position 4.5, the mean of input frames 4 and 5. The
        // limit keeps the read inside the last frame.
        double at = std::min(i * double(pitch), double(inFrames - 1));
        size_t a = static_cast<size_t>(at);
        size_t b = std::min(a + 1, inFrames - 1);
        double t = at - a;
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = Sint16(std::lround(in[a * channels + c] * (1 - t) + in[b * channels + c] * t));
    }
    Mix_Chunk* result = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), bytes);
    if (!result) {
        // Mix_QuickLoad_RAW wraps the buffer without copying it, so after a failure it is still
        // ours to free.
        SDL_free(out);
        return nullptr;
    }
    result->allocated = 1;  // Mix_FreeChunk frees the samples with the chunk
    return result;
}

}  // namespace

SdlAudio::SdlAudio(FileSearch& files) : Audio(files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("No sound: %s", SDL_GetError());
        return;
    }
    constexpr int kDecoders = MIX_INIT_MP3 | MIX_INIT_OGG;
    // Not fatal: the device is still opened, and WAV needs neither decoder.
    if ((Mix_Init(kDecoders) & kDecoders) != kDecoders)
        SDL_Log("Some sound formats will not play: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("No sound: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, since channel numbers index this table.
    channels_.resize(Mix_AllocateChannels(kStartChannels));
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops before the chunks and music it reads are freed, and they are freed before the
    // mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [key, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunkFor(const std::filesystem::path& path, float pitch) {
    // Rounding gives the cache an exact key, so 1.004 and 1 share one chunk. The clamped pitch
    // range maps to 25 .. 400.
    int hundredths = static_cast<int>(std::lround(pitch * 100));
    auto key = std::make_pair(path, hundredths);
    if (auto known = chunks_.find(key); known != chunks_.end()) return known->second;

    Mix_Chunk* chunk = nullptr;
    if (hundredths == 100) {
        std::string bytes = readAll(path);
        // Mix_LoadWAV_RW tells WAV, OGG and MP3 apart itself; the sniff keeps other bytes out of it.
        if (sniffSoundFormat(bytes) != SoundFormat::Unknown) chunk = Mix_LoadWAV_RW(readerFor(bytes), 1);
    } else {
        // Recurses once at most, as pitch 1 takes the other branch. The decoded original is cached
        // on the way and serves other pitches too.
        Mix_Chunk* plain = chunkFor(path, 1);
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(nullptr, &format, &channels);
        // Mix_OpenAudio keeps the 16-bit samples asked for; a sound too short to stretch plays at
        // its own speed.
        if (!plain || format != AUDIO_S16SYS) return plain;
        chunk = resampled(*plain, hundredths / 100.0f, channels);
        // Returned without being cached under this key, or the destructor would free the same
        // chunk twice.
        if (!chunk) return plain;
    }
    // A null result is stored too, so a file that does not decode is read just once.
    chunks_.emplace(key, chunk);
    return chunk;
}

// Gives an idle channel, or -1 when all kMaxChannels are busy. Growing keeps the existing entries,
// so running effects stay matched to their handles.
int SdlAudio::freeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0 || channels_.size() >= kMaxChannels) return channel;
    channels_.resize(Mix_AllocateChannels(static_cast<int>(std::min(channels_.size() * 2, size_t(kMaxChannels)))));
    return Mix_GroupAvailable(-1);
}

// A match may be an effect that has already ended, as its entry stays until the channel is reused;
// isPlaying() therefore asks the mixer as well.
int SdlAudio::channelOf(int handle) const {
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].handle == handle) return static_cast<int>(c);
    return -1;
}

void SdlAudio::setChannelVolume(int channel) {
    // Gain 0.5 at effects volume 0.5 gives 32 of 128. The volume goes on the channel, not the
    // chunk, because several effects may share one chunk.
    Mix_Volume(channel, static_cast<int>(std::lround(channels_[channel].gain * effectsVolume() * MIX_MAX_VOLUME)));
}

bool SdlAudio::startEffect(int handle, const std::filesystem::path& path, const EffectParams& params) {
    if (!open_) return looksLikeSound(path);
    Mix_Chunk* chunk = chunkFor(path, params.pitch);
    if (!chunk) return false;
    int channel = freeChannel();
    if (channel < 0) return true;  // every channel busy: the file is fine, this effect is not heard
    // Overwrites the handle of the effect that ended here, so stopping that one later finds no
    // channel. Volume and panning are set before playback so that the first samples have them.
    channels_[channel] = {handle, params.gain};
    setChannelVolume(channel);
    // Full volume on the near side, fading on the far side; 255 on both removes the panning.
    auto side = [&](float towards) { return Uint8(std::lround(255 * std::min(1.0f, 1 + towards))); };
    // A pan of 0.5 gives 128 on the left and 255 on the right.
    Mix_SetPanning(channel, side(-params.pan), side(params.pan));
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) channels_[channel].handle = 0;
    else if (paused()) Mix_Pause(channel);  // started while away: heard on the way back
    return true;
}

void SdlAudio::haltEffect(int handle) {
    int channel = channelOf(handle);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[channel].handle = 0;
}

void SdlAudio::haltAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& c : channels_) c.handle = 0;
}

void SdlAudio::applyEffectsVolume(float) {
    // Free channels are skipped; theirs is set when an effect starts.
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].handle) setChannelVolume(static_cast<int>(c));
}

bool SdlAudio::startMusic(const std::filesystem::path& path, bool loop) {
    if (!open_) return looksLikeSound(path);
    musicBytes_ = readAll(path);
    Mix_MusicType type = MUS_NONE;
    switch (sniffSoundFormat(musicBytes_)) {
    case SoundFormat::Wav: type = MUS_WAV; break;
    case SoundFormat::Ogg: type = MUS_OGG; break;
    case SoundFormat::Mp3: type = MUS_MP3; break;
    case SoundFormat::Unknown: return false;
    }
    // The final 1 hands the reader to the music object, which closes it when freed. The bytes
    // remain ours.
    music_ = Mix_LoadMUSType_RW(readerFor(musicBytes_), type, 1);
    if (!music_) return false;
    Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume() * MIX_MAX_VOLUME)));
    Mix_PlayMusic(music_, loop ? -1 : 0);
    if (paused()) Mix_PauseMusic();
    return true;
}

void SdlAudio::haltMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    // Cleared last, because the music reads from these bytes until it is freed.
    musicBytes_.clear();
}

void SdlAudio::applyMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

bool SdlAudio::isPlaying(int handle) const {
    int channel = channelOf(handle);
    return channel >= 0 && Mix_Playing(channel);
}

int SdlAudio::mixerVolumeOf(int handle) const {
    // A volume of -1 asks Mix_Volume for the current value without changing it.
    return isPlaying(handle) ? Mix_Volume(channelOf(handle), -1) : -1;
}

bool SdlAudio::isMusicPlaying() const {
    return music_ && Mix_PlayingMusic();
}

bool SdlAudio::isHeld(int handle) const {
    // A paused channel still counts as playing in the mixer, so a held effect passes both tests.
    return isPlaying(handle) && Mix_Paused(channelOf(handle));
}

bool SdlAudio::isMusicHeld() const { return isMusicPlaying() && Mix_PausedMusic(); }

void SdlAudio::applyPaused(bool paused) {
    if (!open_) return;
    if (paused) {
        // Reaches just the sounds that exist now; startEffect() and startMusic() pause those begun
        // while paused() is true.
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace engine
