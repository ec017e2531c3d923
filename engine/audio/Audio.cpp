/*
 * Handles the part of a sound request that does not depend on the back end. A request to start a
 * sound is logged first, then its file is looked up and handed to the back end's virtual calls; an
 * empty path or a refusal is reported as missing. The volumes are kept in the log, so an event
 * must be added before a back end reads them.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/storage/FileSearch.h"

namespace engine {

namespace {

// Clamps to [lo, hi]; a value that is not a number becomes fallback.
float clampOr(float v, float lo, float hi, float fallback) {
    // The test is needed because std::clamp passes NaN through. An infinite value ends at the
    // nearer limit.
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

bool isMp3FrameHeader(std::string_view b) {
    if (b.size() < 3) return false;
    // char may be signed, and then 0xFF would compare as -1.
    auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    bool sync = u(0) == 0xFF && (u(1) & 0xE0) == 0xE0;
    bool version = ((u(1) >> 3) & 3) != 1;  // 1 is reserved
    bool layer3 = ((u(1) >> 1) & 3) == 1;
    bool bitrate = (u(2) >> 4) != 0xF;
    bool rate = ((u(2) >> 2) & 3) != 3;
    return sync && version && layer3 && bitrate && rate;
}

}  // namespace

SoundFormat sniffSoundFormat(std::string_view b) {
    // The size test comes first because substr(8, 4) throws on a view shorter than 8 bytes.
    if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") return SoundFormat::Wav;
    if (b.substr(0, 4) == "OggS") return SoundFormat::Ogg;
    if (b.substr(0, 3) == "ID3" || isMp3FrameHeader(b)) return SoundFormat::Mp3;
    return SoundFormat::Unknown;
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    int handle = nextHandle_++;
    log_.add({.kind = SoundEvent::Kind::EffectStarted, .file = file, .loop = loop, .handle = handle});
    EffectParams params{loop, clampOr(pitch, 0.25f, 4, 1), clampOr(pan, -1, 1, 0), clampOr(gain, 0, 1, 0)};
    auto path = files_.fullPathFor(file);
    if (path.empty() || !startEffect(handle, path, params)) files_.reportMissing(file);
    return handle;
}

void Audio::stopEffect(int handle) {
    // Handle 0 must not reach the back end: SdlAudio marks free channels with it and would find
    // one of those.
    if (handle < 1 || handle >= nextHandle_) return;  // never handed out
    haltEffect(handle);
    log_.add({.kind = SoundEvent::Kind::EffectStopped, .handle = handle});
}

void Audio::stopAllEffects() {
    haltAllEffects();
    log_.add({.kind = SoundEvent::Kind::AllEffectsStopped});
}

void Audio::setEffectsVolume(float volume) {
    volume = clampOr(volume, 0, 1, 0);
    log_.add({.kind = SoundEvent::Kind::EffectsVolume, .volume = volume});  // effectsVolume() from here on
    // SdlAudio ignores this argument and reads effectsVolume(), so the log entry has to come
    // first.
    applyEffectsVolume(volume);
}

void Audio::playMusic(const std::string& file, bool loop) {
    // Halts before the lookup, so a missing file leaves silence. SdlAudio also needs the old music
    // gone before startMusic() replaces the bytes it plays from.
    haltMusic();
    log_.add({.kind = SoundEvent::Kind::MusicStarted, .file = file, .loop = loop});
    auto path = files_.fullPathFor(file);
    if (path.empty() || !startMusic(path, loop)) files_.reportMissing(file);
}

void Audio::stopMusic() {
    haltMusic();
    log_.add({.kind = SoundEvent::Kind::MusicStopped});
}

void Audio::setMusicVolume(float volume) {
    volume = clampOr(volume, 0, 1, 0);
    log_.add({.kind = SoundEvent::Kind::MusicVolume, .volume = volume});
    applyMusicVolume(volume);
}

void Audio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    applyPaused(paused);
}

bool Audio::looksLikeSound(const std::filesystem::path& path) {
    auto known = looksLikeSound_.find(path);
    if (known != looksLikeSound_.end()) return known->second;
    char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    // gcount() is what was really read: a short file is judged by those bytes, and one that cannot
    // be opened gives 0 and counts as no sound.
    bool ok = sniffSoundFormat({head, static_cast<size_t>(in.gcount())}) != SoundFormat::Unknown;
    looksLikeSound_.emplace(path, ok);
    return ok;
}

}  // namespace engine
