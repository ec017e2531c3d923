// The frame keeps its shape in a window of any shape, and presses land where the picture shows.
#include <gtest/gtest.h>

#include "platform/desktop/Viewport.h"

using velmora::fitFrame;
using velmora::Viewport;
using velmora::windowToFrame;

TEST(Viewport, FitsTheFrameAtItsAspectCentredWithBars) {
    struct Case {
        int w, h;
        Viewport want;
    };
    const engine::Size frame{768, 1024};
    for (const Case& c : {Case{768, 1024, {0, 0, 768, 1024}},      // the frame's own size
                          Case{1920, 1080, {555, 0, 810, 1080}},    // a wide full screen: bars beside
                          Case{768, 2048, {0, 512, 768, 1024}},     // a tall window: bars above and below
                          Case{384, 512, {0, 0, 384, 512}},         // shrunk at the same aspect
                          Case{0, 0, {0, 0, 1, 1}}}) {              // a window with no area yet
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Viewport v = fitFrame(frame, c.w, c.h);
        EXPECT_EQ(v.x, c.want.x);
        EXPECT_EQ(v.y, c.want.y);
        EXPECT_EQ(v.w, c.want.w);
        EXPECT_EQ(v.h, c.want.h);
    }
}

TEST(Viewport, PressesMapIntoThePictureAndBarsCountAtItsEdge) {
    const engine::Size frame{768, 1024};
    const Viewport v = fitFrame(frame, 1920, 1080);  // x 555 to 1365
    EXPECT_FLOAT_EQ(windowToFrame(v, frame, 555 + 405, 540).x, 384);
    EXPECT_FLOAT_EQ(windowToFrame(v, frame, 555 + 405, 540).y, 512);
    EXPECT_FLOAT_EQ(windowToFrame(v, frame, 10, 0).x, 0);         // on the left bar
    EXPECT_FLOAT_EQ(windowToFrame(v, frame, 1900, 1080).x, 768);  // on the right bar
    EXPECT_FLOAT_EQ(windowToFrame(v, frame, 1900, 1080).y, 1024);
}
