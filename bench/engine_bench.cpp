// One engine tick of a busy scene: 2000 nodes, 1000 running actions, 200 schedules.
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/app/Engine.h"

using namespace engine;

// The tree, actions and schedules are built outside the timed loop, so only tick is measured.
static void BM_EngineTick(benchmark::State& state) {
    Engine eng;
    auto scene = Scene::create();
    Node* root = scene.get();
    std::vector<Node*> nodes;
    for (int i = 0; i < 2000; ++i) {
        // Every tenth node hangs from the root and the others from the node before them, which
        // gives 200 chains, each ten nodes deep.
        Node* parent = nodes.empty() || i % 10 == 0 ? root : nodes[size_t(i - 1)];
        auto n = std::make_unique<Node>();
        n->setPosition(float(i % 768), float(i % 1024));
        nodes.push_back(parent->addChild(std::move(n), i % 7));
    }
    for (int i = 0; i < 1000; ++i) {
        // Picks the even indices 0 to 1998, so no node carries two actions.
        Node* n = nodes[size_t(i * 2)];
        // Long-running actions of the kinds levels use most.
        if (i % 3 == 0)
            n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, {10, 0}),
                                                                 MoveBy::create(1.0f, {-10, 0}))));
        else if (i % 3 == 1)
            n->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f))));
        else
            n->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    }
    int fired = 0;
    // Picks the second node of each chain (1, 11, up to 1991), with intervals from 0 to 0.4 s
    // spread evenly.
    for (int i = 0; i < 200; ++i)
        nodes[size_t(i * 10 + 1)]->schedule([&](float) { ++fired; }, float(i % 5) * 0.1f, "tick");
    eng.runWithScene(std::move(scene));
    for (auto _ : state) eng.tick(1.0f / 60);
    // Uses the count, so the compiler cannot discard the callbacks' work.
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);
