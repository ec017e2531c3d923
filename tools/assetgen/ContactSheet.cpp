/*
 * Draws the pictures and atlas pages of a manifest into one grid, each fitted to a cell and
 * captioned with its name and size. The list comes from the manifest and not from the disk, so a
 * picture that cannot be loaded still takes up a cell and is marked as missing. A single cairo
 * context paints cell after cell, and the sheet is saved at the end.
 */
#include "ContactSheet.h"

#include "Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

void writeContactSheet(const Manifest& manifest, const fs::path& out, const fs::path& file, const std::string& filter) {
    struct Item {
        fs::path path;
        std::string label;
    };
    std::vector<Item> items;
    for (const auto& entry : manifest.entries)
        for (const auto& output : entry.outputs)
            if ((output.role == "picture" || output.role == "page") && output.name.find(filter) != std::string::npos)
                items.push_back({out / entry.folder / output.name, output.name});
    if (items.empty()) throw SourceError("no pictures to show");

    constexpr int cell = 200, label = 30, columns = 8;
    // Rounds up: 17 pictures need (17 + 7) / 8 = 3 rows, a sheet of 1600x690.
    const int rows = static_cast<int>((items.size() + columns - 1) / columns);
    Surface sheet = newSurface(columns * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (size_t i = 0; i < items.size(); ++i) {
        const double x = (i % columns) * cell, y = (i / columns) * (cell + label);
        // A checkerboard behind, so transparency shows.
        for (int cy = 0; cy < cell - 8; cy += 12)
            for (int cx = 0; cx < cell - 8; cx += 12) {
                const bool dark = ((cx + cy) / 12) % 2;
                cairo_set_source_rgb(cr, dark ? 0.55 : 0.7, dark ? 0.55 : 0.7, dark ? 0.58 : 0.72);
                cairo_rectangle(cr, x + 4 + cx, y + 4 + cy, std::min(12, cell - 8 - cx), std::min(12, cell - 8 - cy));
                cairo_fill(cr);
            }
        std::string text = items[i].label;
        try {
            // Loading comes before cairo_save(), so a failure leaves no saved state behind.
            Surface picture = loadPicture(items[i].path);
            const int w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
            // Never above 1, so small pictures keep their size. A 400x300 picture gets 0.48,
            // becomes 192x144 and sits 24 pixels below the top of its checkerboard.
            const double scale = std::min(1.0, std::min((cell - 8.0) / w, (cell - 8.0) / h));
            // Confines the shift and scale to this picture; the caption and later cells use sheet
            // coordinates.
            cairo_save(cr);
            cairo_translate(cr, x + 4 + (cell - 8 - w * scale) / 2, y + 4 + (cell - 8 - h * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            text += "  " + std::to_string(w) + "x" + std::to_string(h);
        } catch (const SourceError&) {
            text += "  (missing)";
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x + 4, y + cell + 14);
        cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    savePicture(sheet, file);
}

}  // namespace assetgen
