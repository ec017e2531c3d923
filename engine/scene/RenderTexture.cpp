#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/graphics/Bands.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextureCache.h"

namespace engine {

namespace {

Color4B toColor4B(float r, float g, float b, float a) {
    auto c = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {c(r), c(g), c(b), c(a)};
}

// What a node's parents hand it when the scene draws it.
DrawState inheritedState(const Node& node) {
    const Node* parent = node.parent();
    if (!parent) return {};
    return parent->stateForChildren(parent->displayedState(inheritedState(*parent)));
}

}  // namespace

// The draws between begin() and end(), and the textures they mark.
struct RenderTexture::Batch final : PendingDraws {
    Texture& surface;
    DrawList list;
    explicit Batch(Texture& s) : surface(s) {}

    // Nothing pending reads or writes the textures any longer.
    void unmark() {
        if (surface.writtenBy() == this) surface.markWrittenBy(nullptr);
        for (const Draw& d : list.draws())
            if (d.source && d.source->readBy() == this) d.source->markReadBy(nullptr);
    }
    void finish() override {
        if (list.empty()) return;
        unmark();
        // In bands of rows: a stroke of stamps shares out well among the threads.
        list.playInBands({surface.pixels(), surface.width(), surface.height()}, BandPool::shared());
        list.clear();
    }
    void drop() {
        unmark();
        list.clear();
    }
};

RenderTexture::RenderTexture(int width, int height)
    : surface_(Texture::create(width, height)), batch_(std::make_unique<Batch>(*surface_)), canvas_(*surface_) {
    surface_->setRenderSurface(true);
    sprite_.setTexture(surface_);
    sprite_.surfaceUpright_ = true;
    setContentSize(surface_->size());
}

RenderTexture::~RenderTexture() {
    canvas_.record(nullptr);
    batch_->drop();
}

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return std::make_unique<RenderTexture>(width, height);
}

void RenderTexture::begin() {
    if (!drawing_) canvas_.record(&batch_->list, batch_.get());
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::drawNode(Node& node) {
    Affine parentWorld = node.parent() ? node.parent()->nodeToWorldTransform() : Affine::identity();
    node.visit(canvas_, parentWorld, inheritedState(node));
}

void RenderTexture::end() {
    canvas_.record(nullptr);
    batch_->finish();
    drawing_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) { canvas_.clear(toColor4B(r, g, b, a)); }

bool RenderTexture::saveToFile(const std::string& name) {
    Engine* engine = Engine::current();
    if (!engine || !FileSearch::isBareName(name) || surface_->empty()) return false;
    std::filesystem::path folder = engine->files().writableFolder();
    if (folder.empty()) return false;
    std::filesystem::path file = folder / name;
    if (!Image::savePng(file, surface_->pixels(), surface_->width(), surface_->height())) return false;
    // A picture loaded from this file before is out of date now.
    TextureCache::current().forgetFile(file);
    return true;
}

void RenderTexture::draw(Canvas& canvas, const Affine& world, const DrawState& state) {
    if (&canvas == &canvas_) return;  // a surface drawn into itself has nothing to add
    Size full = surface_->size(), shown = contentSize();
    Affine toContent = world * Affine::scale(shown.width / full.width, shown.height / full.height);
    // Over the scene, the surface's transparent rest changes nothing: show only the part drawn on,
    // with a margin of transparent texels so that filtering at its edges is as for the whole.
    Canvas::PixelBox area = canvas_.drawnArea();
    bool overOnly = sprite_.blendFunc() == BlendFunc::normal() ||
                    sprite_.blendFunc() == BlendFunc{blend::kSrcAlpha, blend::kOneMinusSrcAlpha};
    if (overOnly && !sprite_.isFlippedX() && !sprite_.isFlippedY()) {
        if (area.empty()) return;
        const int margin = 2;
        int x0 = std::max(0, area.x0 - margin), y0 = std::max(0, area.y0 - margin);
        int x1 = std::min(surface_->width(), area.x1 + margin), y1 = std::min(surface_->height(), area.y1 + margin);
        sprite_.setTextureRect(Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0)));
        sprite_.draw(canvas, toContent * Affine::translate(float(x0), full.height - float(y1)), state);
        return;
    }
    sprite_.setTextureRect(Rect(Vec2{}, full));
    sprite_.draw(canvas, toContent, state);
}

}  // namespace engine
