#pragma once
// Frame times of the window, for anyone to measure what a player feels: with VELMORA_FRAME_TIMES=1
// in the environment the window prints one line a second and one for the whole run to standard
// error. A frame's work is what it took to step the game, compose and present (the wait that keeps
// 60 frames a second left out); the time between frames is what the player sees, so a hitch is a
// frame shown more than 33 ms after the one before. The first frame on the screen is announced as it
// is shown, so that a launch can be timed from outside.
#include <ostream>

namespace velmora {

class FrameTimes {
public:
    explicit FrameTimes(std::ostream& out) : out_(out) {}
    // Reporting when VELMORA_FRAME_TIMES is set (and not "0").
    static bool wanted();

    // A frame was shown at `now` (seconds, any clock), after `work` seconds of work; `cpu` is the
    // process's processor time so far (seconds, all threads).
    void frameShown(double now, double work, double cpu);
    // The line for the whole run (nothing when no frame was shown).
    void finish();

    static constexpr double kHitch = 0.033;
    static constexpr const char* kFirstFrame = "frame times: the first frame is on the screen";

private:
    struct Span {
        int frames = 0, hitches = 0;
        double workSum = 0, longestWork = 0, longestGap = 0;
        double start = -1, cpuStart = 0;
    };
    void add(Span& s, double now, double work, double gap, double cpu);
    void print(const char* what, const Span& s, double now, double cpu);

    std::ostream& out_;
    Span second_, run_;
    double last_ = -1, lastCpu_ = 0;
};

}  // namespace velmora
