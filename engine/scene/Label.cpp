/*
 * Turns a label's text into a white texture with SDL_ttf and draws it tinted, so a new colour or
 * opacity needs no new texture. create() and the setters store their values and call rasterise(),
 * which finds the font file through the current engine, takes the open font from a cache shared by
 * all labels, and copies the rendered text into a texture. When a step fails the label keeps an
 * empty texture, which draw() skips.
 */
#include "engine/scene/Label.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/app/Engine.h"
#include "engine/graphics/Canvas.h"

namespace engine {

namespace {

// Whether every table a TrueType or OpenType file lists lies within the file. FreeType opens a font
// cut short (its header is whole) and then draws no glyph, so a font that does not pass counts as
// damaged. Collections and other forms are left to FreeType.
bool tablesFitInFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    unsigned char head[12];
    // On failure file_size returns the largest value, which would let each table pass, so ec is
    // tested too.
    if (!in || ec || !in.read(reinterpret_cast<char*>(head), 12)) return false;
    auto be16 = [](const unsigned char* b) { return uint32_t(b[0]) << 8 | b[1]; };
    auto be32 = [](const unsigned char* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; };
    const uint32_t version = be32(head);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */) return true;
    for (uint32_t t = 0, tables = be16(head + 4); t < tables; ++t) {
        unsigned char record[16];
        if (!in.read(reinterpret_cast<char*>(record), 16)) return false;
        // Added in the wider type, as 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass. In
        // a file of 1200 bytes, a table at 1000 with length 500 ends at 1500 and fails.
        if (uintmax_t(be32(record + 8)) + be32(record + 12) > size) return false;
    }
    return true;
}

// Open fonts by file and pixel size, kept for the life of the process.
class Fonts {
public:
    ~Fonts() {
        // Fonts must be closed before TTF_Quit shuts the library down.
        for (auto& [key, font] : open_) TTF_CloseFont(font);
        if (ready_) TTF_Quit();
    }
    TTF_Font* get(const std::filesystem::path& file, int size) {
        if (!ready_) ready_ = TTF_Init() == 0;
        if (!ready_) return nullptr;
        auto key = std::make_pair(file.string(), size);
        if (auto it = open_.find(key); it != open_.end()) return it->second;
        if (!tablesFitInFile(file)) return nullptr;
        TTF_Font* font = TTF_OpenFont(file.string().c_str(), size);
        // Only a font that opened is kept; after a failure the next call checks the file again.
        // The cache owns the pointer, so callers must not close it.
        if (font) open_.emplace(key, font);
        return font;
    }

private:
    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

}  // namespace

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& font, float size, Size box,
                                     HAlign h, VAlign v) {
    auto label = std::make_unique<Label>();
    label->text_ = text;
    label->font_ = font;
    label->size_ = size;
    label->box_ = box;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->rasterise();
    return label;
}

void Label::setString(const std::string& text) {
    // Unchanged text costs no rendering; the other setters rasterise on each call.
    if (text == text_) return;
    text_ = text;
    rasterise();
}

void Label::setFont(const std::string& font) {
    font_ = font;
    rasterise();
}

void Label::setFontSize(float size) {
    size_ = size;
    rasterise();
}

void Label::setDimensions(Size box) {
    box_ = box;
    rasterise();
}

void Label::setAlignment(HAlign h, VAlign v) {
    hAlign_ = h;
    vAlign_ = v;
    rasterise();
}

void Label::rasterise() {
    // Emptied first, so each early return below leaves nothing to draw and the box as content
    // size.
    texture_ = Texture::makeEmpty();
    int boxW = int(std::lround(std::max(0.0f, box_.width))), boxH = int(std::lround(std::max(0.0f, box_.height)));
    setContentSize({float(boxW), float(boxH)});

    Engine* engine = Engine::current();
    if (!engine) return;
    std::filesystem::path file = engine->files().fullPathFor(font_);
    TTF_Font* font = file.empty() ? nullptr : fonts().get(file, std::max(1, int(std::lround(size_))));
    if (!font) {
        engine->files().reportMissing(font_);
        return;
    }
    // Tested after the font lookup, so a label without text still reports a missing font.
    if (text_.empty()) return;

    // Labels of the same file and size share one open font, so the alignment another label left in
    // it must be replaced before rendering.
    TTF_SetFontWrappedAlign(font, hAlign_ == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : hAlign_ == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, boxW);
    if (!rendered) return;
    SDL_Surface* text = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!text) return;

    // The box, or the text's own size where the box leaves it open.
    int w = boxW > 0 ? boxW : text->w;
    int h = boxH > 0 ? boxH : text->h;
    int x0 = hAlign_ == HAlign::Left ? 0 : hAlign_ == HAlign::Center ? (w - text->w) / 2 : w - text->w;
    // Text larger than the box can start below zero: 50 rows centred in 30 start at -10, and the
    // range tests below cut off rows 0 to 9 and 40 to 49.
    int y0 = vAlign_ == VAlign::Top ? 0 : vAlign_ == VAlign::Center ? (h - text->h) / 2 : h - text->h;
    // Wrapped lines are aligned by SDL_ttf inside the widest line; the block itself goes here.
    TexturePtr tex = Texture::create(w, h);
    SDL_LockSurface(text);
    for (int y = 0; y < text->h; ++y) {
        int row = y0 + y;
        if (row < 0 || row >= h) continue;
        // The pitch is in bytes and may include padding, so the row is found before the cast to
        // pixels.
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(text->pixels) + size_t(y) * text->pitch);
        uint32_t* dst = tex->pixels() + size_t(row) * w;
        for (int x = 0; x < text->w; ++x) {
            int col = x0 + x;
            if (col < 0 || col >= w) continue;
            uint32_t a = src[x] >> 24;  // white glyphs: premultiplied, every channel is the alpha
            // An alpha of 0x80 gives 0x80808080.
            dst[col] = a << 24 | a << 16 | a << 8 | a;
        }
    }
    SDL_UnlockSurface(text);
    SDL_FreeSurface(text);
    texture_ = tex;
    // Replaces the box size set at the start: a box of 200 by 0 with text 45 high becomes 200 by
    // 45.
    setContentSize({float(w), float(h)});
}

void Label::draw(Canvas& canvas, const Affine& world, const DrawState& state) {
    if (texture_->empty()) return;
    canvas.drawTexture(*texture_, world, {.opacity = state.opacity, .tint = state.color});
}

}  // namespace engine
