#pragma once
// Readers of the sound log, for tests that check what a player hears.
#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "platform/headless/Session.h"

namespace velmora::test {

// How many times `file` was started as an effect since the log was last taken (the log is kept).
inline int effectStarts(Session& s, const std::string& file) {
    const auto& events = s.audio().log().pendingEvents();
    return int(std::count_if(events.begin(), events.end(), [&](const engine::SoundEvent& e) {
        return e.kind == engine::SoundEvent::Kind::EffectStarted && e.file == file;
    }));
}

// As effectStarts, then forgets the log, so the next count starts from here.
inline int takeEffectStarts(Session& s, const std::string& file) {
    int n = effectStarts(s, file);
    s.audio().log().takeEvents();
    return n;
}

// How many times every effect was stopped at once.
inline int allEffectStops(Session& s) {
    const auto& events = s.audio().log().pendingEvents();
    return int(std::count_if(events.begin(), events.end(), [](const engine::SoundEvent& e) {
        return e.kind == engine::SoundEvent::Kind::AllEffectsStopped;
    }));
}

// Forgets what was played so far.
inline void forgetSounds(Session& s) { s.audio().log().takeEvents(); }

// How many praise voices started since the log was last taken.
inline int praises(Session& s) {
    int n = 0;
    for (const char* f : {"fantastic.mp3", "good.mp3", "GOOD_JOB.mp3", "owsome.mp3", "perfect2.mp3", "wow.mp3"})
        n += effectStarts(s, f);
    return n;
}

}  // namespace velmora::test
