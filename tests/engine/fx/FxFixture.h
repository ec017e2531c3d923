#pragma once
// The graphics fixture plus helpers to write content files into its asset folder.
#include <map>
#include <string>

#include "engine/graphics/Image.h"
#include "tests/engine/graphics/GraphicsFixture.h"

struct FxFixture : gfx::GraphicsFixture {
    static constexpr float kFrame = 1.0f / 60;

    std::filesystem::path asset(const std::string& name) { return assets / "pictures" / name; }
    void put(const std::string& name, const std::string& text) { writeFile(asset(name), text); }
    // Saves a texture's pixels as a PNG picture in the asset folder.
    void putPicture(const std::string& name, const engine::Texture& t) {
        std::filesystem::create_directories(assets / "pictures");
        ASSERT_TRUE(engine::Image::savePng(asset(name), t.pixels(), t.width(), t.height()));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick(kFrame);
    }
    bool isMissing(const std::string& name) { return eng.files().missing().count(name) == 1; }
};
