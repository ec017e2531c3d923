#include "levels/common/RubToClear.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Longer than any stroke a screen can hold (the largest canvas's diagonal, with the tall frame's
// squeeze, is under 2000 units): a stroke up to this long stamps as it always did.
constexpr double kLongestScreenStroke = 4096;

// The part [t0, t1] of the segment a + t (b - a), t in 0..1, inside `box`; false when none is.
bool clip(double ax, double ay, double bx, double by, Rect box, double& t0, double& t1) {
    t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.minX(), box.maxX() - ax, ay - box.minY(), box.maxY() - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    return t0 <= t1;
}

}  // namespace

bool RubToClear::MaskAction(Vec2 stampOffset) {
    rubCanvas->begin();
    Vec2 from = previousPoint, to = currentPoint;
    float d = from.distance(to);
    if (d <= kLongestScreenStroke) {
        for (int k = 0; k < d; ++k) {
            Vec2 at = config_.stamps == RubStamps::Spaced ? from + (to - from) * (float(k) / d) : to;
            stamp(at + stampOffset);
        }
    } else if (std::isfinite(d)) {
        stampLongStroke(from + stampOffset, to + stampOffset, d);
    }
    rubCanvas->end();
    RenderTexture::flushRenderer();
    previousPoint = currentPoint;

    bool struck = strikeIn(brushMarker->boundingBox());
    return struck && int(dummyPoints.size()) <= config_.threshold;
}

void RubToClear::stampLongStroke(Vec2 from, Vec2 to, double d) {
    // Only the stamps that can reach the canvas: those whose point lies within a stamp's reach of
    // it (half the diagonal of the turned, scaled picture). Positions are worked out in double, as
    // a whole-number step from the stroke's entry into that reach, so a stroke of any length costs
    // what its crossing of the canvas costs.
    auto probe = Sprite::create(config_.stampPicture);
    Size s = probe->contentSize();
    float reach = 0.5f * std::hypot(s.width, s.height) * std::fabs(config_.stampScale) + 1;
    Size canvas = config_.canvasSize;
    Rect box(-reach, -reach, canvas.width + 2 * reach, canvas.height + 2 * reach);
    double t0, t1;
    if (!clip(from.x, from.y, to.x, to.y, box, t0, t1)) return;
    const double last = std::ceil(d) - 1;  // stamps k = 0 .. last, as the short strokes have
    const double first = std::ceil(t0 * d), end = std::min(last, std::floor(t1 * d));
    // A count at most the reach's diagonal, also where d is too large for whole numbers to be exact.
    const double count = std::min(end - first + 1, std::ceil(std::hypot(double(box.size.width), double(box.size.height))) + 1);
    const double ux = (double(to.x) - from.x) / d, uy = (double(to.y) - from.y) / d;
    const double ex = from.x + ux * first, ey = from.y + uy * first;
    for (double j = 0; j < count; ++j) {
        Vec2 at{float(ex + ux * j), float(ey + uy * j)};
        stamp(config_.stamps == RubStamps::Spaced ? at : to);
    }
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
