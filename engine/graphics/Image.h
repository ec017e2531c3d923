#pragma once
// Decoded pixels: premultiplied ARGB32 (0xAARRGGBB words), row 0 at the top. SDL_image decodes PNG
// and JPEG; saving writes a PNG with straight alpha.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Image {
public:
    Image() = default;
    // A transparent image.
    Image(int width, int height);

    // Nothing when the bytes are not a picture SDL_image can read (damaged, empty, unknown format).
    static std::optional<Image> decode(std::string_view bytes);
    static std::optional<Image> load(const std::filesystem::path& file);

    // Writes premultiplied ARGB32 rows as a PNG with straight alpha. The file is written beside its
    // place and renamed over it, so a reader never sees half a picture; false (and any old file kept)
    // when it cannot be written.
    static bool savePng(const std::filesystem::path& file, const uint32_t* pixels, int width, int height);
    bool savePng(const std::filesystem::path& file) const { return savePng(file, pixels.data(), width, height); }

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace engine
