/*
 * Cuts a rectangle out of a sprite's picture according to the percentage and draws just that part,
 * at the place it has in the whole picture. The setters hold their values in range as they store
 * them, so shownRect() can compute without checks of its own. draw() turns that rectangle into a
 * source area and an offset, and recomputes it each time, so a change shows at the next draw.
 */
#include "engine/scene/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Canvas.h"

namespace engine {

namespace {
float unit(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN counts as 0
}  // namespace

std::unique_ptr<ProgressBar> ProgressBar::create(std::unique_ptr<Sprite> picture) {
    auto bar = std::make_unique<ProgressBar>();
    // A null picture is replaced by an empty sprite because shownRect() and draw() dereference
    // sprite_ without a check.
    bar->sprite_ = picture ? std::move(picture) : std::make_unique<Sprite>();
    bar->setContentSize(bar->sprite_->textureRect().size);
    return bar;
}

void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {unit(m.x), unit(m.y)}; }
void ProgressBar::setBarChangeRate(Vec2 r) { rate_ = {unit(r.x), unit(r.y)}; }
void ProgressBar::setPercentage(float p) { percentage_ = p >= 0 ? std::min(p, 100.0f) : 0.0f; }

Rect ProgressBar::shownRect() const {
    float p = percentage_ / 100;
    // On each axis the shown fraction grows from 1 - rate (at 0 %) to 1 (at 100 %), about the midpoint.
    auto span = [&](float mid, float rate, float length, float& from, float& to) {
        float f = (1 - rate) + rate * p;
        // Both edges are rounded to whole pixels. With mid 0.5, rate 1 and length 200 at 25 %, f
        // is 0.25 and the span runs from 75 to 125.
        from = std::round((mid - f * mid) * length);
        to = std::round((mid + f * (1 - mid)) * length);
    };
    Size s = sprite_->textureRect().size;
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, s.width, x0, x1);
    span(midpoint_.y, rate_.y, s.height, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressBar::draw(Canvas& canvas, const Affine& world, const DrawState& state) {
    const TexturePtr& tex = sprite_->texture();
    Rect shown = shownRect();
    if (tex->empty() || shown.empty()) return;
    // Node space has y up; the texture's rows run down from the picture's top.
    Rect pic = sprite_->textureRect();
    // In a picture 100 high, a shown part from y 0 to 30 starts 70 rows below the picture's top.
    Rect source(pic.minX() + shown.minX(), pic.minY() + (pic.size.height - shown.maxY()), shown.size.width,
                shown.size.height);
    canvas.drawTexture(*tex, source, world * Affine::translate(shown.minX(), shown.minY()),
                       {.opacity = state.opacity, .tint = state.color, .blend = sprite_->blendFunc(),
                        .filter = sprite_->filter()});
}

}  // namespace engine
