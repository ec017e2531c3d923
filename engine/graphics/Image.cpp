#include "engine/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/graphics/Texture.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace {

void initOnce() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

}  // namespace

Image::Image(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(size_t(width) * height, 0u) {}

std::optional<Image> Image::decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    initOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return std::nullopt;
    // ARGB8888 is the word 0xAARRGGBB in native order, the layout pixman's a8r8g8b8 uses.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return std::nullopt;

    Image image(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        uint32_t* out = image.pixels.data() + size_t(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = row[x];
            out[x] = premultiplied({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

std::optional<Image> Image::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}

bool Image::savePng(const std::filesystem::path& file, const uint32_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    initOnce();
    // RGBA byte order: what PNG stores, whatever the machine's word order.
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return false;
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y) {
        auto* out = static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        const uint32_t* row = pixels + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            Color4B c = unpremultiplied(row[x]);
            out[4 * x + 0] = c.r;
            out[4 * x + 1] = c.g;
            out[4 * x + 2] = c.b;
            out[4 * x + 3] = c.a;
        }
    }
    SDL_UnlockSurface(rgba);

    // A fresh temporary file of our own (never one planted under a known name), renamed over the target.
    AtomicFile temp(file, ".part-");
    int copy = temp.isOpen() ? dup(temp.fd()) : -1;
    FILE* stream = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (copy >= 0 && !stream) close(copy);
    SDL_RWops* rw = stream ? SDL_RWFromFP(stream, SDL_FALSE) : nullptr;
    bool ok = rw && IMG_SavePNG_RW(rgba, rw, 1) == 0;
    ok = stream && std::fclose(stream) == 0 && ok;
    SDL_FreeSurface(rgba);
    return ok && temp.commit();
}

}  // namespace engine
