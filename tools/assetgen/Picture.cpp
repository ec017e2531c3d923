/*
 * Converts between SVG text, cairo surfaces and picture files. A drawing normally passes through
 * fitSvgRoot, which fixes its pixel size, then renderSvg or renderSvgInto, and finally
 * savePicture. Surfaces hold premultiplied alpha, so pixels are converted when a JPEG is written
 * or a picture is loaded. Failures surface as SourceError, except in pictureSize, which returns
 * false.
 */
#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>
#include <regex>

namespace assetgen {

namespace {

// Frees the error as well as reading it, so it may be called once per error and the pointer is
// dead afterwards.
std::string gerror(GError* error) {
    std::string text = trim(error && error->message ? error->message : "unknown librsvg error");
    if (error) g_error_free(error);
    return text;
}

Surface own(cairo_surface_t* surface) { return Surface(surface, cairo_surface_destroy); }

}  // namespace

// Works on the text, without an XML parser: the root tag runs from the first "<svg" to the next
// '>', so no root attribute may contain that character.
std::string fitSvgRoot(const std::string& svg, int width, int height, const std::optional<ViewBox>& view) {
    const size_t open = svg.find("<svg");
    if (open == std::string::npos) throw SourceError("no <svg> element");
    const size_t end = svg.find('>', open);
    if (end == std::string::npos) throw SourceError("the <svg> element is not closed");
    // The tag is cut before its '>', which returns with the tail in the last line; that lets new
    // attributes simply be appended.
    std::string tag = svg.substr(open, end - open);
    std::string viewBox;
    static const std::regex viewBoxAttr(R"re(\sviewBox\s*=\s*"([^"]*)")re");
    std::smatch match;
    // Must be read before the attributes are stripped below, or the template's own view box would
    // be lost.
    if (std::regex_search(tag, match, viewBoxAttr)) viewBox = match[1];
    if (view) {
        char text[160];
        // A view of 0, 0, 64.5, 32 becomes "0.000 0.000 64.500 32.000".
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", view->x, view->y, view->width, view->height);
        viewBox = text;
    }
    if (viewBox.empty()) throw SourceError("the <svg> element has no viewBox");
    // Old attributes have to go because XML forbids the same attribute twice. The leading \s keeps
    // names such as stroke-width intact, since there a hyphen stands before "width".
    static const std::regex sizeAttrs(R"re(\s(width|height|viewBox)\s*=\s*"[^"]*")re");
    tag = std::regex_replace(tag, sizeAttrs, "");
    tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"" + viewBox + "\"";
    return svg.substr(0, open) + tag + svg.substr(end);
}

Surface newSurface(int width, int height) {
    Surface surface = own(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // cairo reports failure through an error surface instead of a null pointer, so the status has
    // to be asked. The surface already has its owner here and is released when this throws.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw SourceError("cannot make a picture of that size");
    return surface;
}

// The drawing is scaled into the viewport and laid over what the target already holds. The target
// is not flushed here; renderSvg and savePicture do that before pixels are read.
void renderSvgInto(cairo_surface_t* target, const std::string& svg, double x, double y, double width, double height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) throw SourceError("SVG: " + gerror(error));
    cairo_t* cr = cairo_create(target);
    const RsvgRectangle viewport{x, y, width, height};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    // Both objects are released before the result is tested, so the throw leaks neither.
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) throw SourceError("SVG: " + gerror(error));
}

Surface renderSvg(const std::string& svg, int width, int height) {
    Surface surface = newSurface(width, height);
    renderSvgInto(surface.get(), svg, 0, 0, width, height);
    cairo_surface_flush(surface.get());
    return surface;
}

// Writes to a temporary name and renames at the end, so a failed write leaves an existing file at
// `path` untouched.
void savePicture(const Surface& surface, const fs::path& path, int jpegQuality) {
    fs::create_directories(path.parent_path());
    const fs::path tmp = temporaryBeside(path);
    const std::string ext = lower(path.extension().string());
    cairo_surface_t* s = surface.get();
    // cairo may hold back drawing; the pixels are complete only after a flush.
    cairo_surface_flush(s);
    if (ext == ".jpg" || ext == ".jpeg") {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        if (!rgb) throw SourceError(std::string("SDL: ") + SDL_GetError());
        // Premultiplied pixels over ivory, the paper colour of the game.
        const int back[3] = {0xFF, 0xF4, 0xE0};
        for (int row = 0; row < h; ++row) {
            // Rows are reached by stride and pitch, since either surface may pad its rows.
            const auto* in = reinterpret_cast<const std::uint32_t*>(data + row * stride);
            auto* out = static_cast<unsigned char*>(rgb->pixels) + row * rgb->pitch;
            for (int col = 0; col < w; ++col) {
                const std::uint32_t p = in[col];
                const int a = static_cast<int>(p >> 24);
                const int c[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                  static_cast<int>(p & 0xFF)};
                // The colour is already multiplied by alpha, so only the background needs
                // weighting. With alpha 128 and a stored green of 50 the result is 50 + 127 * 244
                // / 255 = 171. A stored part never exceeds its alpha, so the sum stays within 255.
                for (int k = 0; k < 3; ++k) out[col * 3 + k] = static_cast<unsigned char>(c[k] + (255 - a) * back[k] / 255);
            }
        }
        const int result = IMG_SaveJPG(rgb, tmp.c_str(), jpegQuality);
        SDL_FreeSurface(rgb);
        if (result != 0) throw SourceError(std::string("JPEG: ") + IMG_GetError());
    } else {
        if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS)
            throw SourceError("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

Surface loadPicture(const fs::path& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw SourceError("cannot read picture " + path.string() + ": " + IMG_GetError());
    // Both this format and cairo's ARGB32 are native 32-bit words with alpha on top, so the same
    // shifts fit both on any byte order.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) throw SourceError(std::string("SDL: ") + SDL_GetError());
    Surface surface = newSurface(argb->w, argb->h);
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int row = 0; row < argb->h; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<unsigned char*>(argb->pixels) + row * argb->pitch);
        auto* out = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int col = 0; col < argb->w; ++col) {
            const std::uint32_t p = in[col], a = p >> 24;
            // Premultiplies and rounds to nearest: 201 at alpha 128 is 100.89, and (25728 + 127) /
            // 255 gives 101. Alpha 0 turns every part into 0.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            out[col] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
        }
    }
    SDL_FreeSurface(argb);
    // Tells cairo that the pixels were changed behind its back; it pairs with the flush before the
    // loop.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

bool pictureSize(const std::string& bytes, int& width, int& height) {
    // Goes through unsigned char because plain char may be signed, and 0xFF would then never
    // compare equal.
    auto u8 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    static const char pngMagic[] = "\x89PNG\r\n\x1a\n";
    // Twenty-four bytes cover the signature (8), the chunk length and type (4 + 4), and width and
    // height (4 + 4, high byte first).
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), pngMagic, 8) == 0 && bytes.compare(12, 4, "IHDR") == 0) {
        width = static_cast<int>(u8(16) << 24 | u8(17) << 16 | u8(18) << 8 | u8(19));
        height = static_cast<int>(u8(20) << 24 | u8(21) << 16 | u8(22) << 8 | u8(23));
        return width > 0 && height > 0;
    }
    if (bytes.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8) return false;
    // Walk the JPEG markers to the frame header.
    size_t i = 2;
    // The frame header is read up to i + 8, so the bound keeps those reads inside the data.
    while (i + 9 < bytes.size()) {
        if (u8(i) != 0xFF) return false;
        const unsigned marker = u8(i + 1);
        // These markers stand alone, with no length after them.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const size_t length = u8(i + 2) << 8 | u8(i + 3);
        // C4, C8 and CC lie inside the range but are not frame headers. Height comes before width
        // here, the reverse of PNG.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            height = static_cast<int>(u8(i + 5) << 8 | u8(i + 6));
            width = static_cast<int>(u8(i + 7) << 8 | u8(i + 8));
            return width > 0 && height > 0;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by the marker at 20. Even a length of 0 moves forward, so the walk ends.
        i += 2 + length;
    }
    return false;
}

void warmUpFonts() {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 20\"><text x=\"2\" y=\"15\" "
        "font-family=\"Liberation Sans\" font-size=\"12\">Aa</text></svg>";
    // The picture is thrown away; what matters is the text passing through the same path as real
    // drawings.
    renderSvg(fitSvgRoot(svg, 40, 20, std::nullopt), 40, 20);
}

}  // namespace assetgen
