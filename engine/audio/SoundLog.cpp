/*
 * Each event does two jobs: it joins the queue that takeEvents empties, and it updates the music
 * and volume state, which taking the queue leaves as it is.
 */
#include "engine/audio/SoundLog.h"

#include <utility>

namespace engine {

void SoundLog::add(SoundEvent event) {
    switch (event.kind) {
    case SoundEvent::Kind::MusicStarted:
        musicFile_ = event.file;
        musicLoop_ = event.loop;
        break;
    case SoundEvent::Kind::MusicStopped:
        musicFile_.clear();
        musicLoop_ = false;
        break;
    case SoundEvent::Kind::MusicVolume: musicVolume_ = event.volume; break;
    case SoundEvent::Kind::EffectsVolume: effectsVolume_ = event.volume; break;
    default: break;
    }
    // Moved only now, because the switch above still reads the event.
    pending_.push_back(std::move(event));
}

std::vector<SoundEvent> SoundLog::takeEvents() {
    return std::exchange(pending_, {});
}

}  // namespace engine
