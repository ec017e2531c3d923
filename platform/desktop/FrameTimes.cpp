/*
 * Adds each shown frame to two running totals, one restarted about once a second and one for the
 * whole run, and prints them as lines of text. The stream is flushed after each print, so the
 * lines can be followed live.
 */
#include "platform/desktop/FrameTimes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {

bool FrameTimes::wanted() {
    const char* v = std::getenv("VELMORA_FRAME_TIMES");
    return v && *v && std::strcmp(v, "0") != 0;
}

void FrameTimes::add(Span& s, double now, double work, double gap, double cpu) {
    // The first frame sets the starting time and processor reading, so a span of one frame has no
    // length and print() gives 0.00 of a core.
    if (s.start < 0) s.start = now, s.cpuStart = cpu;
    ++s.frames;
    s.workSum += work;
    s.longestWork = std::max(s.longestWork, work);
    if (gap >= 0) {
        s.longestGap = std::max(s.longestGap, gap);
        if (gap > kHitch) ++s.hitches;
    }
}

void FrameTimes::print(const char* what, const Span& s, double now, double cpu) {
    const double wall = now - s.start;
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame times (%s): %d frames in %.2f s, work %.2f ms a frame (longest %.2f ms), "
                  "longest between frames %.1f ms, %d over 33 ms, %.2f of a core\n",
                  what, s.frames, wall, s.workSum / s.frames * 1e3, s.longestWork * 1e3, s.longestGap * 1e3, s.hitches,
                  wall > 0 ? (cpu - s.cpuStart) / wall : 0.0);
    out_ << line << std::flush;
}

void FrameTimes::frameShown(double now, double work, double cpu) {
    if (run_.frames == 0) out_ << kFirstFrame << "\n" << std::flush;  // what a launch is timed to
    const double gap = last_ < 0 ? -1 : now - last_;
    // The old second is printed up to the previous frame, and this frame opens the next: frames at
    // 0.0, 0.5 and 1.0 print two frames in 0.50 s.
    if (second_.start >= 0 && now - second_.start >= 1) {
        print("last second", second_, last_, lastCpu_);
        second_ = {};
    }
    add(second_, now, work, gap, cpu);
    add(run_, now, work, gap, cpu);
    last_ = now, lastCpu_ = cpu;
}

void FrameTimes::finish() {
    if (run_.frames > 0) print("whole run", run_, last_, lastCpu_);
    run_ = second_ = {};
    last_ = -1;
}

}  // namespace velmora
