#pragma once
// The monkey: seeded random play over every screen and every level the launcher can start, to
// show that fingers doing anything crash nothing. Taps (anywhere, or on what is on screen), drags,
// long strokes, lone downs, moves and ups, points far off the screen, waits, the Back key, and the
// app sent to the background and back.
//
// The run visits its targets in turn, a fixed number of events each: the title screen (a new
// session, from a fresh store or one that reached a random level), the map, then level 1 to 21
// through the launcher (levels it cannot start are passed over, so the run grows with the game).
// The same seed plays the same run. On a crash, a sanitizer report or a hang it prints the seed
// and the last events as script lines before the process ends.
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/Session.h"

namespace velmora {

struct MonkeyOptions {
    long events = 1000;
    uint32_t seed = 1;
    // Frame and assets; each session gets a fresh writable folder.
    SessionOptions session;
    // Events each visit of a target gets; 0: enough for every target to be visited twice, from 30
    // to 250.
    int eventsPerVisit = 0;
    // Real seconds one event may take before the run counts as hung.
    double hangSeconds = 60;
};

struct MonkeyReport {
    long events = 0;
    int sessions = 0;
    std::set<std::string> screens;  // the running screens' kinds that were seen
    std::set<int> levels;           // levels that were started
    double slowestEventSeconds = 0;
    // Hash of every event line played, to compare two runs.
    uint64_t fingerprint = 0;
};

MonkeyReport runMonkey(const MonkeyOptions& options, std::ostream& log);

}  // namespace velmora
