// A touch far off the screen reaches the map as a touch at the screen's edge: the map moves as far
// as a drag to the edge moves it, and the next visit opens where that left it.
#include "app/Globals.h"
#include "app/Navigation.h"
#include "screens/LevelScroll.h"
#include "screens/ScreenKit.h"

namespace velmora::test {

TEST(FarTouch, ADragFarOffTheScreenMovesTheMapAsADragToTheEdge) {
    auto dragTo = [](float y) {
        Harness h;
        isFirst = false;
        LevelY = -1300;
        show(h, LevelMapScene());
        h.down({384, 500});
        h.move({384, y});
        h.up({384, y});
        int after = LevelY;
        show(h, LevelMapScene());
        EXPECT_FLOAT_EQ(h.screen<LevelScroll>()->scrollLayer()->position().y, float(after));
        return after;
    };
    const int edge = dragTo(1024);
    EXPECT_EQ(edge, -1300 + 524);
    for (float far : {3e9f, 1e20f, 3.4e38f}) {
        SCOPED_TRACE(far);
        EXPECT_EQ(dragTo(far), edge);
    }
}

}  // namespace velmora::test
