/*
 * Checks a button's touch events, hit area, pictures and switches by sending touches through the
 * engine. The button's callback writes letters to `log`, while a listener on the scene beneath
 * writes to `below`, so comparing the two shows who received each touch. Both strings gather over
 * a whole test and have to be cleared between cases.
 */
#include "engine/ui/Button.h"

#include "tests/engine/ui/UiFixture.h"

using namespace engine;

// Notes a button's events as letters: B(egan), M(oved), E(nded), C(anceled).
inline void logEvents(Button* b, std::string& log) {
    b->setCallback([&log](Button*, Button::TouchEventType t) {
        // The letters are indexed by the enum's numeric value, so their order must match that of
        // TouchEventType.
        static const char* letter[] = {"B", "M", "E", "C"};
        log += letter[int(t)];
    });
}

struct ButtonTest : UiFixture {
    std::string log;
    Button* button = nullptr;

    // A 40 x 40 picture centred at (300, 300).
    ButtonTest() {
        listenBelow();
        button = scene->addChild(Button::create(solid(40, 40, kRed), solid(40, 40, kBlue)));
        button->setPosition(300, 300);
        logEvents(button, log);
    }
};

TEST_F(ButtonTest, CompletedTapEndsAndReleaseOffTheButtonCancels) {
    drag({300, 300}, {305, 302}, 2);
    EXPECT_EQ(log, "BMME");
    log.clear();
    drag({300, 300}, {400, 300}, 2);  // lifted well off the button
    EXPECT_EQ(log, "BMMC");
    log.clear();
    drag({300, 300}, {400, 300}, 1);  // off and back on before the release
    move(300, 300);
    up(300, 300);
    EXPECT_EQ(log, "BMC");  // the touch already ended at (400, 300)
    log.clear();
    // Here the touch stays down while it leaves and returns, so the highlight follows it and the
    // release counts as a completed tap.
    down(300, 300);
    move(400, 300);
    EXPECT_FALSE(button->isHighlighted());
    move(310, 300);
    EXPECT_TRUE(button->isHighlighted());
    up(310, 300);
    EXPECT_EQ(log, "BMME");
    EXPECT_EQ(below, "");  // the button swallows what it claims
}

TEST_F(ButtonTest, HitBoxIsTheContentSizeInTheButtonsOwnSpace) {
    button->setContentSize({100, 100});
    EXPECT_EQ(button->contentSize(), Size(100, 100));
    struct Case {
        float scale, x;
        bool hit;
    } cases[] = {
        {1, 345, true}, {1, 355, false}, {1, 250, true},   // 100 wide: 250..350, beyond the 40-unit picture
        {0.5f, 320, true}, {0.5f, 330, false},             // scaled: 275..325
        {0, 300, false},                                   // scale 0 is never hit
    };
    for (const Case& c : cases) {
        log.clear();
        button->setScale(c.scale);
        tap(c.x, 300);
        EXPECT_EQ(log, c.hit ? "BE" : "") << "scale " << c.scale << " x " << c.x;
    }
    // A size that was set stays when the picture changes; the picture is centred in it.
    button->setScale(1);
    button->setPictures(solid(20, 10, kGreen));
    EXPECT_EQ(button->contentSize(), Size(100, 100));
    // (10, 5) is the middle of the new 20 x 10 picture. The scale had to go back to 1 first: at 0,
    // any point would land on the button's position and the check would prove nothing.
    EXPECT_EQ(button->normalSprite()->convertToWorldSpace({10, 5}), Vec2(300, 300));
}

TEST_F(ButtonTest, PressedPictureAndZoomShowWhileTheTouchIsOnTheButton) {
    // Both pictures hang under a node of their own; the zoom scales that node, which leaves the
    // button's scale alone.
    Node* pictures = button->normalSprite()->parent();
    down(300, 300);
    frames(5);
    EXPECT_TRUE(button->pressedSprite()->isVisible());
    EXPECT_FALSE(button->normalSprite()->isVisible());
    EXPECT_FLOAT_EQ(pictures->scale(), 1 + Button::kZoomStep);
    EXPECT_FLOAT_EQ(button->scale(), 1);  // the button's own scale is the game's
    up(300, 300);
    frames(5);
    EXPECT_FALSE(button->pressedSprite()->isVisible());
    EXPECT_TRUE(button->normalSprite()->isVisible());
    EXPECT_FLOAT_EQ(pictures->scale(), 1);

    button->setZoomOnPress(false);
    down(300, 300);
    frames(5);
    EXPECT_FLOAT_EQ(pictures->scale(), 1);
    EXPECT_TRUE(button->pressedSprite()->isVisible());
    up(300, 300);
}

TEST_F(ButtonTest, SwitchedOffButtonsGetNothingAndANonSwallowingOneSharesTheTouch) {
    struct Case {
        const char* what;
        // set(true) applies the obstacle and set(false) lifts it, hence the negations in the
        // lambdas.
        std::function<void(bool)> set;
    } cases[] = {
        {"disabled", [this](bool on) { button->setEnabled(!on); }},
        {"touch off", [this](bool on) { button->setTouchEnabled(!on); }},
        {"hidden", [this](bool on) { button->setVisible(!on); }},
    };
    for (const Case& c : cases) {
        log.clear();
        below.clear();
        c.set(true);
        tap(300, 300);
        // Lifted before the checks, so the next case starts from a working button.
        c.set(false);
        EXPECT_EQ(log, "") << c.what;
        EXPECT_EQ(below, "be") << c.what;
    }
    log.clear();
    below.clear();
    button->setSwallowTouches(false);
    tap(300, 300);
    EXPECT_EQ(log, "BE");
    EXPECT_EQ(below, "be");
}

TEST_F(ButtonTest, SystemCancelCancelsTheTap) {
    down(300, 300);
    eng.touchCancel(px(300, 300));
    frames(1);
    // A cancel arriving over the button still gives C, whereas a release at the same point would
    // give E.
    EXPECT_EQ(log, "BC");
    EXPECT_FALSE(button->isHighlighted());
}
