#include "levels/common/RubToClear.h"

#include <algorithm>
#include <vector>

#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "levels/common/LevelScene.h"

using namespace engine;

void RubToClear::attach(LevelScene& layer) {
    layer_ = &layer;
    Size size = config_.canvasSize;
    rubCanvas = layer.addChild(RenderTexture::create(int(size.width), int(size.height)), config_.canvasZ);
    rubCanvas->setName("rubCanvas");
    rubCanvas->setPosition(size.width / 2, size.height / 2);
    // Under the background: never seen, only its box counts.
    brushMarker = createSprite(&layer, config_.markerPicture, {10000, 10000}, config_.markerZ);
    brushMarker->setScale(config_.markerScale);
    brushMarker->setName("brushMarker");
}

void RubToClear::addDummyPoint(std::span<const Vec2> points) { dummyPoints.assign(points.begin(), points.end()); }

void RubToClear::visitCharacter(std::span<const Vec2> points, std::span<Node* const> look) {
    addDummyPoint(points);
    // Nodes draw into the canvas through their parents' transforms, so the layer's squeeze is lifted
    // first: the canvas then holds the look in the layer's own coordinates, and shows it squeezed
    // exactly as the nodes below it are.
    layer_->atLayerScale([&] {
        rubCanvas->begin();
        for (Node* n : look)
            if (n) rubCanvas->drawNode(*n);
        rubCanvas->end();
        RenderTexture::flushRenderer();
    });
}

void RubToClear::touchMoved(Vec2 touch, Vec2 markerOffset) {
    currentPoint = touch;
    brushMarker->setPosition(touch + markerOffset);
}

void EraseStamp(RenderTexture& canvas, const std::string& picture, Vec2 at, float rotation, float scale) {
    auto brush = Sprite::create(picture);
    brush->setBlendFunc(BlendFunc::eraser());
    brush->setRotation(rotation);
    brush->setScale(scale);
    brush->setPosition(at);
    canvas.drawNode(*brush);
}

void RubToClear::stamp(Vec2 at) {
    if (onStamp) onStamp();
    const float rotation = config_.randomRotation ? float(Engine::get().random().next() % 211 + 150) : 0;
    if (config_.markerFollowsStamps) brushMarker->setPosition(at);
    EraseStamp(*rubCanvas, config_.stampPicture, at, rotation, config_.stampScale);
}

bool RubToClear::MaskAction(Vec2 stampOffset) {
    rubCanvas->begin();
    Vec2 from = previousPoint, to = currentPoint;
    float d = from.distance(to);
    for (int k = 0; k < d; ++k) {
        Vec2 at = config_.stamps == RubStamps::Spaced ? from + (to - from) * (float(k) / d) : to;
        stamp(at + stampOffset);
    }
    rubCanvas->end();
    RenderTexture::flushRenderer();
    previousPoint = currentPoint;

    bool struck = strikeIn(brushMarker->boundingBox());
    return struck && int(dummyPoints.size()) <= config_.threshold;
}

bool RubToClear::strikeIn(const Rect& box) {
    bool any = false;
    for (auto it = dummyPoints.begin(); it != dummyPoints.end();) {
        if (!box.contains(*it)) {
            ++it;
            continue;
        }
        Vec2 point = *it;
        it = dummyPoints.erase(it);
        any = true;
        if (onStrike) onStrike(point);
        if (config_.strike == RubStrike::FirstInside) break;
    }
    return any;
}

int RubToClear::complete() {
    dummyPoints.clear();
    rubCanvas->clear(0, 0, 0, 0);
    snapshotDue = true;
    int finished = activeTool;
    activeTool = 0;
    return finished;
}

void RubToClear::rubSound(const std::string& file, float guard) {
    if (soundGuard) return;
    soundGuard = true;
    soundHandle = playEffect(file);
    layer_->scheduleOnce([this] { soundGuard = false; }, guard, "RubSoundGuard");
}

void RubToClear::stopSound() {
    if (Audio* audio = Engine::get().audio()) audio->stopEffect(soundHandle);
}
