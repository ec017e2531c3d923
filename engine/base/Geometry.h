/*
 * Small value types for positions, sizes, boxes and transforms, all in float. Rect is built from a
 * Vec2 and a Size and derives its edges from them on each call. Affine maps points and rects, and
 * transforms are chained with the product, whose right-hand side acts first. Equality is exact, so
 * values that differ by rounding compare unequal.
 */
#pragma once
// Plain value types of the 2D design space: origin bottom-left, y up, angles in degrees clockwise.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    // hypot avoids the overflow that squaring large coordinates could cause.
    float length() const { return std::hypot(x, y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the bottom-left corner. Emptiness is tested as "not greater than zero", so a NaN
// width or height counts as empty too.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    Vec2 center() const { return {midX(), midY()}; }
    // An empty rect (zero or negative width or height) contains and intersects nothing.
    bool empty() const { return !(size.width > 0) || !(size.height > 0); }
    // Containment includes the edges.
    bool contains(Vec2 p) const {
        return !empty() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching counts: x ranges 0..10 and 10..20 intersect.
    bool intersects(const Rect& o) const {
        return !empty() && !o.empty() && minX() <= o.maxX() && o.minX() <= maxX() &&
               minY() <= o.maxY() && o.minY() <= maxY();
    }
    // Smallest rect holding both; an empty side is ignored.
    Rect unionWith(const Rect& o) const {
        // Without these two returns a default rect would drag the union to (0, 0). When both are
        // empty the result is o.
        if (empty()) return o;
        if (o.empty()) return *this;
        float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. The defaults are the
    // identity, and the braces below fill the fields in this order.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in degrees (y up), as nodes turn.
    static Affine rotate(float degrees) {
        float r = degrees * float(M_PI) / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees this is about {0, -1, 1, 0}: (1, 0) goes to (0, -1) and (0, 1) to (1, 0),
        // clockwise with y up.
        return {cs, -sn, sn, cs, 0, 0};
    }
    // (this * o) applies o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // Order matters: translate(10, 0) * scale(2, 2) takes (1, 1) to (12, 2), the reverse
        // product takes it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The factor by which areas grow; negative when the map mirrors, zero when it flattens the
    // plane.
    constexpr float determinant() const { return a * d - b * c; }
    Affine inverse() const {
        float det = determinant();
        // A map that flattens has no inverse; the all-zero map returned instead sends every finite
        // point to (0, 0), and callers that care must check the determinant.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The shift is undone through the inverted axes: x' = 2x + 6 becomes x = 0.5x' - 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Bounding box of a rect mapped through this transform.
    Rect apply(const Rect& r) const {
        // All four corners are needed, as a turn can make any of them the extreme one. A 4 x 2
        // rect at the origin turned by 90 degrees gives (0, -4) with size 2 x 4.
        Vec2 p[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                     apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace engine
