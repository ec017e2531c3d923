#pragma once
// What the game asked of the sound player, in order. Both back ends feed it the same way, so the
// state dump and the tests read one log whether sound is really played or not.
#include <string>
#include <vector>

namespace engine {

struct SoundEvent {
    enum class Kind {
        EffectStarted,      // file, loop, handle
        EffectStopped,      // handle
        AllEffectsStopped,  //
        EffectsVolume,      // volume
        MusicStarted,       // file, loop
        MusicStopped,       //
        MusicVolume,        // volume
    };
    Kind kind;
    std::string file;
    bool loop = false;
    int handle = 0;
    float volume = 0;

    bool operator==(const SoundEvent&) const = default;
};

class SoundLog {
public:
    void add(SoundEvent event);

    // The events added since the last call (the state dump's "sounds" come from here).
    std::vector<SoundEvent> takeEvents();
    // The events not yet taken, left in place.
    const std::vector<SoundEvent>& pendingEvents() const { return pending_; }

    // Current state, whatever has been taken: the music last started and not stopped since
    // (empty when none), and the two volumes.
    const std::string& musicFile() const { return musicFile_; }
    bool musicLoops() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

private:
    std::vector<SoundEvent> pending_;
    std::string musicFile_;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
