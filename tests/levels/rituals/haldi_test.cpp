// The haldi ceremony (levels 9 and 18): the paste popup's order of ingredients, drops outside and
// inside the bowl, stirring over lifts; the leaf's one-stroke rule; the sponge's kept progress and
// its dead zone outside the character; the end. (Both are played from the map by the walkthrough
// test.)
#include <cmath>
#include <vector>

#include "app/Globals.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Texture.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/rituals/HaldiPreparation.h"
#include "levels/rituals/HaldiRasam.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace haldi;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using ItemState = HaldiPreparation::ItemState;
using SpoonState = HaldiPreparation::SpoonState;
using Tool = HaldiRasam::Tool;

namespace {

constexpr Vec2 kBowlMiddle{396, 343};
constexpr int kOrder[] = {kTurmeric, kRoseWater, kRosePowder, kSandal};

// A haldi level started straight away (the map's way in is the walkthrough test's).
struct Haldi {
    Harness h;
    HaldiRasam* s = nullptr;
    HaldiPreparation* p = nullptr;

    explicit Haldi(int level = 9) : Haldi(level, reachedLevel(level)) {}
    Haldi(int level, velmora::SessionOptions options) : h(std::move(options)) {
        s = h.startLevel<HaldiRasam>(level);
        p = s->popup();
    }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    void moveTo(Vec2 layer) { h.move(window(layer)); }

    std::vector<int> offered() const {
        std::vector<int> out;
        for (int i = 1; i <= kItems; ++i)
            if (p->itemState(i) == ItemState::Offered) out.push_back(i);
        return out;
    }
    // Takes a popup item from where it is to `to` (layer coordinates) and lets go there.
    void dropItem(int item, Vec2 to) {
        h.down(h.centreOf(*p->panelItem(item)));
        moveTo((p->panelItem(item)->position() + to) * 0.5f);
        moveTo(to);
        h.up(window(to));
    }
    // The four ingredients poured and the spoon dropped into the bowl.
    void pourAllAndDropSpoon() {
        for (int item : kOrder) {
            dropItem(item, kBowlMiddle);
            h.advance(5.1);
        }
        h.advance(1.6);  // the spoon slides in
        dropItem(kSpoon, kBowlMiddle);
        h.advance(1.1);
    }
    // One stirring stroke: down at `start`, then `events` moves across the bowl.
    void stirStroke(Vec2 start, int events) {
        h.down(window(start));
        for (int k = 0; k < events; ++k) moveTo({k % 2 ? 350.0f : 440.0f, kStirY});
        h.up(window({400, kStirY}));
    }
    Vec2 spoon() const { return p->inHandItem(kSpoon)->position(); }
    // The paste made; the tools are up and the leaf can be picked.
    void makePaste() {
        pourAllAndDropSpoon();
        stirStroke(spoon(), kStirEvents);
        h.advance(3.0);
        ASSERT_EQ(s->popup(), nullptr);
    }
    // A leaf stroke over the first `count` target points, the finger kept down.
    void leafOver(int count) {
        h.down(h.centreOf(*s->leaf()));
        for (int k = 0; k < count; ++k) moveTo(s->variant().points[size_t(k)]);
    }
    // The paste spread in one stroke, and the wait until the sponge is in.
    void spreadPaste() {
        leafOver(int(s->variant().points.size()));
        h.up(window(s->variant().points.back()));
        h.advance(6.5);
    }
    // A sponge stroke: `events` moves at `at` and around it, then the lift.
    void spongeStroke(Vec2 at, int events) {
        h.down(h.centreOf(*s->sponge()));
        for (int k = 0; k < events; ++k) moveTo(at + Vec2{k % 2 ? -20.0f : 20.0f, 0});
        h.up(window(at));
        h.advance(0.5);
    }
    uint8_t canvasAlpha(Vec2 layer) const { return alphaOf(s->rub().rubCanvas->texture()->pixelAt(layer.x, layer.y)); }
};

}  // namespace

TEST(HaldiPreparation, OffersTheIngredientsOneAfterAnotherThenTheSpoonAndNeverItemTwo) {
    Haldi f;
    EXPECT_EQ(f.offered(), std::vector<int>{kTurmeric});
    struct Step {
        int item;
        int next;
    } steps[] = {{kTurmeric, kRoseWater}, {kRoseWater, kRosePowder}, {kRosePowder, kSandal}, {kSandal, kSpoon}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        f.dropItem(step.item, kBowlMiddle);
        f.h.advance(1.0);
        // Pouring, with its own effect (and the colours set from code where it has them).
        ParticleSystem* fx = f.p->pourEffect(step.item);
        EXPECT_TRUE(fx->isActive());
        const Ingredient& in = kIngredients[step.item];
        if (in.recolour) {
            EXPECT_EQ(fx->startColor(), (Color4F{in.startColour.r / 255.0f, in.startColour.g / 255.0f, in.startColour.b / 255.0f, 1}));
            EXPECT_EQ(fx->endColor(), (Color4F{in.endColour.r / 255.0f, in.endColour.g / 255.0f, in.endColour.b / 255.0f, 1}));
        }
        EXPECT_EQ(f.p->inHandItem(step.item)->position(), in.pour);
        EXPECT_TRUE(f.offered().empty());
        f.h.advance(4.1);
        EXPECT_FALSE(fx->isActive());
        EXPECT_EQ(f.p->itemState(step.item), ItemState::Unavailable);
        EXPECT_TRUE(f.p->poured(step.item));
        EXPECT_TRUE(f.p->panelItem(step.item)->isVisible());
        EXPECT_EQ(f.p->inHandItem(step.item)->position(), kParked);
        EXPECT_EQ(f.offered(), std::vector<int>{step.next});
        EXPECT_EQ(f.p->itemState(kGramFlour), ItemState::Unavailable);
        EXPECT_EQ(f.p->panelItem(kGramFlour)->position(), kParked);
    }
    // The turmeric went in, then the rose water wetted it.
    EXPECT_EQ(f.p->fill(0)->opacity(), 0);
    EXPECT_EQ(f.p->fill(1)->opacity(), 255);
    // The spoon slides onto the panel a second after the last pour.
    f.h.advance(1.6);
    EXPECT_EQ(f.p->panelItem(kSpoon)->position(), kIngredients[kSpoon].panel);
    EXPECT_EQ(f.s->touchables(), std::vector<const Node*>{f.p->panelItem(kSpoon)});
}

TEST(HaldiPreparation, AnIngredientDroppedOutsideTheBowlFliesBackAndOneDroppedInsidePoursOnce) {
    // The bowl's opening is x 316..476, y 318..368.
    struct Case {
        Vec2 drop;
        bool pours;
    } cases[] = {{{315, 343}, false}, {{477, 343}, false}, {{396, 317}, false}, {{396, 369}, false},
                 {{620, 700}, false}, {{316.5f, 318.5f}, true},  {{475.5f, 367.5f}, true},  {kBowlMiddle, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drop.x << "," << c.drop.y);
        Haldi f;
        f.dropItem(kTurmeric, c.drop);
        f.h.advance(0.4);
        if (!c.pours) {
            EXPECT_EQ(f.p->itemState(kTurmeric), ItemState::Offered);
            EXPECT_FALSE(f.p->poured(kTurmeric));
            EXPECT_FALSE(f.p->pourEffect(kTurmeric)->isActive());
            EXPECT_EQ(f.p->inHandItem(kTurmeric)->position(), kParked);
            EXPECT_TRUE(f.p->panelItem(kTurmeric)->isVisible());
            EXPECT_EQ(f.p->selectedItem(), kNoItem);
            // Offered again: the next try pours it.
            f.dropItem(kTurmeric, kBowlMiddle);
            f.h.advance(0.4);
        }
        EXPECT_TRUE(f.p->pourEffect(kTurmeric)->isActive());
        EXPECT_EQ(f.p->itemState(kTurmeric), ItemState::Unavailable);
        // Once poured it cannot be taken again, so it never pours twice.
        f.h.advance(5.0);
        f.dropItem(kTurmeric, kBowlMiddle);
        f.h.advance(0.4);
        EXPECT_FALSE(f.p->pourEffect(kTurmeric)->isActive());
        EXPECT_EQ(f.p->itemState(kTurmeric), ItemState::Unavailable);
        EXPECT_EQ(f.p->inHandItem(kTurmeric)->position(), kParked);
        EXPECT_EQ(f.offered(), std::vector<int>{kRoseWater});
    }
}

TEST(HaldiPreparation, ALiftWhileStirringKeepsTheCountAndTheNextStrokeMustStartOnTheSpoon) {
    Haldi f;
    f.pourAllAndDropSpoon();
    ASSERT_EQ(f.p->spoonState(), SpoonState::Waiting);

    // The spoon follows the finger's x between two stops; exactly on a stop's threshold it stays.
    struct Follow {
        float x, spoonX;
    } follows[] = {{400, 390}, {200, kStirLeftStop}, {325, kStirLeftStop}, {600, kStirRightStop}, {470, kStirRightStop}};
    f.h.down(f.window(f.spoon()));
    for (const Follow& c : follows) {
        f.moveTo({c.x, kStirY});
        EXPECT_FLOAT_EQ(f.spoon().x, c.spoonX) << c.x;
        EXPECT_FLOAT_EQ(f.spoon().y, kStirY);
    }
    for (int k = 0; k < 95; ++k) f.moveTo({k % 2 ? 350.0f : 440.0f, kStirY});
    f.h.up(f.window({400, kStirY}));
    f.h.advance(0.4);
    EXPECT_EQ(f.p->stirCount(), 100);
    EXPECT_EQ(f.p->spoonState(), SpoonState::Waiting);
    EXPECT_EQ(f.p->fill(1)->opacity(), 155);
    EXPECT_EQ(f.p->fill(2)->opacity(), 100);

    // A stroke that starts beside the bowl does not stir.
    f.stirStroke({150, 700}, 60);
    f.h.advance(0.4);
    EXPECT_EQ(f.p->stirCount(), 100);

    // One that starts on the spoon goes on from where the first left off.
    f.stirStroke(f.spoon(), kStirEvents - 100);
    EXPECT_EQ(f.p->stirCount(), kStirDone);
    EXPECT_EQ(f.p->fill(1)->opacity(), 0);
    EXPECT_EQ(f.p->fill(2)->opacity(), 255);
    // The spoon leaves, the popup goes and the tools come up.
    f.h.advance(1.9);
    EXPECT_EQ(f.s->popup(), nullptr);
    EXPECT_EQ(f.s->getChildByTag(kPopupTag), nullptr);
    f.h.advance(1.1);
    EXPECT_EQ(f.s->touchables(), std::vector<const Node*>{f.s->leaf()});
}

TEST(HaldiRasam, LiftingTheLeafTakesThePasteOffAndBringsEveryPointBack) {
    struct Case {
        int level;
        size_t points;
    } cases[] = {{9, 48}, {18, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Haldi f(c.level);
        f.makePaste();
        ASSERT_EQ(f.s->rub().dummyPoints.size(), c.points);
        const Vec2 first = f.s->variant().points[0];
        EXPECT_EQ(f.canvasAlpha(first), 255);  // the plain character covers the haldi

        // Half the figure in one stroke: the haldi shows there, half the points are struck off.
        const int half = int(c.points / 2);
        f.leafOver(half);
        EXPECT_EQ(f.s->leafState(), Tool::InHand);
        EXPECT_EQ(f.s->rub().dummyPoints.size(), c.points - size_t(half));
        EXPECT_EQ(f.canvasAlpha(first), 0);
        if (f.s->variant().bride) {
            // The eyes have turned a little toward the leaf.
            const Vec2 toward = f.s->eyeRest() + (f.s->variant().points[0] - f.s->eyeRest()) * kEyeFollow;
            EXPECT_NEAR(f.s->eyeBalls()->position().x, toward.x, 1e-3);
            EXPECT_NEAR(f.s->eyeBalls()->position().y, toward.y, 1e-3);
        }

        // The lift: all the paste goes, all the points come back, the leaf goes home.
        f.h.up(f.window(f.s->variant().points[size_t(half - 1)]));
        EXPECT_EQ(f.s->rub().dummyPoints.size(), c.points);
        EXPECT_EQ(f.canvasAlpha(first), 255);
        EXPECT_EQ(f.s->leafState(), Tool::Idle);
        if (f.s->variant().bride) {
            EXPECT_EQ(f.s->eyeBalls()->position(), f.s->eyeRest());
        }
        f.h.advance(0.4);
        EXPECT_EQ(f.s->leaf()->position(), (Vec2{kLeafRest.x, kLeafRest.y - float(iWidth)}));

        // One unbroken stroke covers it: the whole haldi shows, the clock runs, the sponge comes.
        velmora::test::forgetSounds(f.h);
        f.leafOver(int(c.points) - kLeafRub.threshold);
        EXPECT_EQ(f.s->leafState(), Tool::Done);
        EXPECT_EQ(f.canvasAlpha(f.s->variant().points[5]), 0);
        EXPECT_EQ(f.canvasAlpha(f.s->variant().points.back()), 0);
        f.h.advance(1.0);
        EXPECT_TRUE(f.s->clock()->isVisible());
        EXPECT_EQ(velmora::test::effectStarts(f.h, "Time clock.mp3"), 1);
        f.h.advance(5.5);
        EXPECT_FALSE(f.s->clock()->isVisible());
        EXPECT_EQ(f.s->touchables(), std::vector<const Node*>{f.s->sponge()});
    }
}

TEST(HaldiRasam, TheSpongeKeepsWhatItWashedOverLiftsDoesNothingBesideTheCharacterAndAReplayWritesNothing) {
    // Level 9 replayed by a player who has opened level 10.
    Haldi f(9, reachedLevel(10));
    f.makePaste();
    f.spreadPaste();
    ASSERT_EQ(f.s->spongeState(), Tool::Idle);
    const Rect character = f.s->haldi()->boundingBox();

    // Beside the character, and below it: nothing fades.
    for (Vec2 beside : {Vec2{character.minX() - 40, 500}, Vec2{400, character.minY() - 30}}) {
        f.spongeStroke(beside, 60);
        EXPECT_EQ(f.s->haldiOpacity(), 255) << beside.x << "," << beside.y;
    }
    // Over it, one step a drag event; a lift keeps the steps.
    f.spongeStroke({390, 600}, 100);
    EXPECT_EQ(f.s->haldiOpacity(), 155);
    EXPECT_EQ(f.s->haldi()->opacity(), 155);
    f.spongeStroke({390, 400}, 150);
    EXPECT_EQ(f.s->haldiOpacity(), kHaldiFadeFloor);
    EXPECT_EQ(f.s->overlay()->nextButton()->scaleX(), 0);

    // The next drag over it finishes the level; the progress stays where it was.
    f.spongeStroke({390, 500}, 1);
    EXPECT_EQ(f.s->haldiOpacity(), 0);
    EXPECT_EQ(f.s->spongeState(), Tool::Done);
    EXPECT_GT(f.s->overlay()->nextButton()->scaleX(), 0.85f);
    EXPECT_EQ(f.s->shareButton()->scaleX(), 1);
    EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), 10);
    EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), 10);

    // Once touches are back, the picture can be shared.
    f.h.advance(6.1);
    f.h.recorderHost()->takeCalls();
    f.h.tap(f.h.centreOf(*f.s->shareButton()));
    f.h.advance(0.5);
    EXPECT_EQ(f.h.recorderHost()->takeCalls().size(), 1u);
}
