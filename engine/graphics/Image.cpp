#include "engine/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/graphics/Bands.h"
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

// The image data of a PNG, a zlib stream of the rows each filtered by its left neighbour, packed at
// zlib's fastest level: bands of rows are packed on the band pool's threads as raw deflate blocks
// that end on a byte (a sync flush), and joined under one header and one checksum.
std::vector<uint8_t> packRows(SDL_Surface* rgba) {
    const int h = rgba->h, rowBytes = rgba->w * 4;
    constexpr int kBandRows = 64;
    const int bands = (h + kBandRows - 1) / kBandRows;
    struct Band {
        std::vector<uint8_t> packed;
        uLong adler = 1;
        size_t length = 0;
        bool ok = false;
    };
    std::vector<Band> out(static_cast<size_t>(bands));
    BandPool::shared().run(h, kBandRows, [&](int y0, int y1) {
        Band& band = out[size_t(y0 / kBandRows)];
        std::vector<uint8_t> rows(size_t(rowBytes + 1) * (y1 - y0));
        for (int y = y0; y < y1; ++y) {
            const auto* in = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
            uint8_t* row = rows.data() + size_t(rowBytes + 1) * (y - y0);
            row[0] = 1;  // filter "sub": each byte less the byte of the pixel before
            std::memcpy(row + 1, in, 4);
            for (int i = 4; i < rowBytes; ++i) row[1 + i] = uint8_t(in[i] - in[i - 4]);
        }
        band.adler = adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()));
        band.length = rows.size();
        z_stream z{};
        if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        band.packed.resize(deflateBound(&z, uLong(rows.size())) + 16);
        z.next_in = rows.data(), z.avail_in = uInt(rows.size());
        z.next_out = band.packed.data(), z.avail_out = uInt(band.packed.size());
        const bool last = y1 == h;
        band.ok = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) == (last ? Z_STREAM_END : Z_OK) && z.avail_in == 0;
        band.packed.resize(z.total_out);
        deflateEnd(&z);
    });
    std::vector<uint8_t> stream = {0x78, 0x01};  // zlib header: deflate, 32 KB window, fastest
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : out) {
        if (!band.ok) return {};
        stream.insert(stream.end(), band.packed.begin(), band.packed.end());
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
    }
    for (int shift : {24, 16, 8, 0}) stream.push_back(uint8_t(adler >> shift));
    return stream;
}

// A PNG of an RGBA surface, fast: a screenshot in a few milliseconds where zlib's default level
// took about a hundred, for a file a fifth larger. False when packing or writing fails.
bool writeFastPng(SDL_Surface* rgba, SDL_RWops* out) {
    auto be32 = [](uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v); };
    auto chunk = [&](const char* type, const uint8_t* data, size_t n) {
        uint8_t head[8], tail[4];
        be32(head, uint32_t(n));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (n > 0) crc = crc32(crc, data, uInt(n));  // (a null buffer would restart the sum)
        be32(tail, uint32_t(crc));
        return SDL_RWwrite(out, head, 1, 8) == 8 && (n == 0 || SDL_RWwrite(out, data, 1, n) == n) &&
               SDL_RWwrite(out, tail, 1, 4) == 4;
    };
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13];
    be32(header, uint32_t(rgba->w)), be32(header + 4, uint32_t(rgba->h));
    header[8] = 8, header[9] = 6, header[10] = header[11] = header[12] = 0;  // 8-bit RGBA, not interlaced
    std::vector<uint8_t> data = packRows(rgba);
    return !data.empty() && SDL_RWwrite(out, signature, 1, 8) == 8 && chunk("IHDR", header, 13) &&
           chunk("IDAT", data.data(), data.size()) && chunk("IEND", nullptr, 0);
}

}  // namespace

// Negative sizes become 0. The pixel count reads the clamped members, so width and height must
// stay declared before pixels.
Image::Image(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(size_t(width) * height, 0u) {}

std::optional<Image> Image::decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    initOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 hands rw over: SDL_image closes it even when loading fails, so no path here does.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return std::nullopt;
    // ARGB8888 is the word 0xAARRGGBB in native order, the layout pixman's a8r8g8b8 uses.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return std::nullopt;

    Image image(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < image.height; ++y) {
        // pitch counts bytes and may include padding, so rows are stepped in bytes before the
        // cast.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        uint32_t* out = image.pixels.data() + size_t(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = row[x];
            // Half-transparent red, 0x80FF0000, becomes 0x80800000.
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
    // The extra parentheses keep this from parsing as a function declaration.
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
    bool ok = rw && writeFastPng(rgba, rw);
    if (rw) SDL_RWclose(rw);
    ok = stream && std::fclose(stream) == 0 && ok;
    SDL_FreeSurface(rgba);
    return ok && temp.commit();
}

}  // namespace engine
