#pragma once
// A sound player that plays nothing: for headless runs and tests, which read its event log. It
// still looks at each file's first bytes, so a file that holds no sound is reported missing (one
// that only breaks further in is found by a player that decodes it).
#include "engine/audio/Audio.h"

namespace engine {

class RecorderAudio : public Audio {
public:
    explicit RecorderAudio(FileSearch& files) : Audio(files) {}

protected:
    bool startEffect(int, const std::filesystem::path& path, const EffectParams&) override {
        return looksLikeSound(path);
    }
    void haltEffect(int) override {}
    void haltAllEffects() override {}
    void applyEffectsVolume(float) override {}
    bool startMusic(const std::filesystem::path& path, bool) override { return looksLikeSound(path); }
    void haltMusic() override {}
    void applyMusicVolume(float) override {}
};

}  // namespace engine
