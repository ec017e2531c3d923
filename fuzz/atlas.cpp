// The texture atlas: pages and their regions, in the line-based text format.
#include <cmath>

#include "engine/fx/Atlas.h"
#include "fuzz/FuzzTarget.h"

// Parses the input as an atlas and checks what a parsed atlas must hold to: at least one page,
// page indexes in range, quarter-turn rotations, no negative sizes and finite geometry. Input that
// does not parse ends the run as a normal result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto atlas = engine::Atlas::parse(fuzz::text(data, size));
    if (!atlas) return 0;
    FUZZ_CHECK(!atlas->pages().empty());
    for (const auto& r : atlas->regions()) {
        FUZZ_CHECK(r.page < atlas->pages().size());
        FUZZ_CHECK(r.degrees == 0 || r.degrees == 90 || r.degrees == 180 || r.degrees == 270);
        FUZZ_CHECK(r.width >= 0 && r.height >= 0 && r.origWidth >= 0 && r.origHeight >= 0);
        engine::Rect s = r.source();
        engine::Affine m = r.storedToOriginal();
        FUZZ_CHECK(std::isfinite(s.origin.x) && std::isfinite(s.origin.y) && std::isfinite(s.size.width) &&
                   std::isfinite(s.size.height));
        FUZZ_CHECK(std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
                   std::isfinite(m.tx) && std::isfinite(m.ty));
        // Only asks that the name leads to some region, so two regions under one name would still
        // pass.
        FUZZ_CHECK(atlas->findRegion(r.name) != nullptr);
    }
    return 0;
}
