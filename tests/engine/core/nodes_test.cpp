/*
 * Checks the node tree: child order, boxes, coordinate conversion, lookup and lifetime. The
 * geometry tests set a node up and compare it with values worked out by hand. The lifetime tests
 * use small node types whose destructors write to a flag in the test, which shows by which tick an
 * object is dead even though the pointer to it can no longer be used.
 */
#include "engine/action/Actions.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;

struct NodeTest : EngineFixture {};

TEST_F(NodeTest, ZOrderThenArrivalOrder) {
    Node* a = add(scene, 5);
    Node* b = add(scene, -1);
    Node* c = add(scene, 5);
    Node* d = add(scene, 0);
    EXPECT_EQ(scene->children(), (std::vector<Node*>{b, d, a, c}));
    // Changing z keeps the arrival order among equals.
    a->setLocalZOrder(0);
    // a arrived before d, so at equal z it goes ahead of it in the list, not behind as a new
    // arrival would.
    EXPECT_EQ(scene->children(), (std::vector<Node*>{b, a, d, c}));
}

TEST_F(NodeTest, BoundingBoxInParentSpace) {
    Node* n = add();
    n->setContentSize({100, 50});
    n->setPosition(200, 300);
    // The position is the middle of the box: 200 - 100 / 2 = 150 and 300 - 50 / 2 = 275. Scaled to
    // 200 x 25, the box starts at 100 and 287.5.
    EXPECT_EQ(n->boundingBox(), Rect(150, 275, 100, 50));
    n->setScale(2, 0.5f);
    EXPECT_EQ(n->boundingBox(), Rect(100, 287.5f, 200, 25));
    n->setRotation(90);
    Rect r = n->boundingBox();
    EXPECT_NEAR(r.size.width, 25, 1e-3);
    EXPECT_NEAR(r.size.height, 200, 1e-3);
    // A scale of 0 on either axis leaves nothing to hit.
    n->setRotation(0);
    n->setScale(0, 1);
    EXPECT_TRUE(n->boundingBox().empty());
    EXPECT_FALSE(n->boundingBox().contains({200, 300}));
}

TEST(RectTest, EdgesContainAndEmptyRectsDoNot) {
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_TRUE(r.contains({40, 60}));
    EXPECT_FALSE(r.contains({40.01f, 60}));
    Rect empty(10, 20, 0, 40);
    EXPECT_FALSE(empty.contains({10, 20}));
    EXPECT_FALSE(empty.intersects(r));
    EXPECT_TRUE(r.intersects(Rect(40, 60, 5, 5)));  // touching edges
}

TEST_F(NodeTest, LayerScaledVerticallyKeepsItsCentre) {
    Layer* layer = scene->addChild(Layer::create());
    layer->setScaleY(0.8f);
    Node* child = add(layer);
    child->setPosition(384, 512);
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(384, 512));
    Vec2 top = layer->convertToWorldSpace({384, 1024});
    // Scaling works about the layer's centre at y = 512: the top edge lies 512 above it and comes
    // to 512 + 409.6 = 921.6.
    EXPECT_NEAR(top.y, 512 + 512 * 0.8f, 1e-3);
    // Converting back undoes the scale.
    Vec2 back = layer->convertToNodeSpace(top);
    EXPECT_NEAR(back.y, 1024, 1e-3);
}

TEST_F(NodeTest, NestedTransformsAndAnchor) {
    Node* parent = add();
    parent->setContentSize({100, 100});
    parent->setPosition(300, 300);
    parent->setRotation(90);  // clockwise
    Node* child = add(parent);
    child->setPosition(100, 50);  // the parent's right edge, middle
    Vec2 w = child->convertToWorldSpace({0, 0});
    // The child sits 50 to the right of the parent's centre, and a clockwise quarter turn puts it
    // 50 below.
    EXPECT_NEAR(w.x, 300, 1e-3);
    EXPECT_NEAR(w.y, 250, 1e-3);
}

TEST_F(NodeTest, RemovedNodeIsDetachedAtOnceAndDestroyedAtTheEndOfTheTick) {
    struct Probe : Node {
        bool* gone;
        explicit Probe(bool* g) : gone(g) {}
        ~Probe() override { *gone = true; }
    };
    bool gone = false;
    Probe* p = scene->addChild(std::make_unique<Probe>(&gone));
    p->scheduleOnce([&] {
        p->removeFromParent();
        EXPECT_EQ(p->parent(), nullptr);
        EXPECT_FALSE(gone);  // still safe to touch in this callback
        p->setPosition(1, 1);
    }, 0.1f, "bye");
    // 0.1 s is tick 6, so this stops right after the tick in which the node removed itself.
    frames(6);
    EXPECT_TRUE(gone);
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(NodeTest, SceneReplacedFromItsOwnCallback) {
    Node* n = add();
    bool oldSceneAlive = true;
    struct Watch : Node {
        bool* alive;
        explicit Watch(bool* a) : alive(a) {}
        ~Watch() override { *alive = false; }
    };
    scene->addChild(std::make_unique<Watch>(&oldSceneAlive));
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
        eng.replaceScene(Scene::create());
        n->runAction(MoveBy::create(1, {1, 1}));  // the old scene may still act in this tick
    })));
    frames(6);
    EXPECT_FALSE(oldSceneAlive);
    EXPECT_NE(eng.runningScene(), scene);
    // The one-second move started after the replacement must go with its node instead of staying
    // on.
    EXPECT_EQ(eng.actions().size(), 0u);
    frames(2);
}

TEST_F(NodeTest, ChildrenByTagAndName) {
    Node* a = scene->addChild(std::make_unique<Node>(), 0, 108);
    Node* b = add();
    b->setName("popup");
    Node* deep = add(b);
    deep->setName("yes");
    EXPECT_EQ(scene->getChildByTag(108), a);
    EXPECT_EQ(scene->getChildByName("popup"), b);
    EXPECT_EQ(scene->getChildByName("yes"), nullptr);
    // getChildByName looks at direct children only, while findByName also goes down the tree.
    EXPECT_EQ(scene->findByName("yes"), deep);
    scene->removeChildByTag(108);
    EXPECT_EQ(scene->getChildByTag(108), nullptr);
}
