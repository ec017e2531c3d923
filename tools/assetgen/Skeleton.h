#pragma once
// Skeletal animations (skeleton JSON, text atlas, one page picture) from a small description:
// bones, slots, animations in the skeleton format itself, and each attachment drawn by an SVG
// template. The description is a template too, so one description can serve several characters.
#include "Template.h"

#include <vector>

namespace assetgen {

struct SkeletonPart {
    std::string region;  // attachment name, also the atlas region name
    std::string svg;     // expanded, sized
    int width = 0, height = 0, x = 0, y = 0;  // place on the page
};

struct PreparedSkeleton {
    std::string json;
    std::string atlas;
    int pageWidth = 0, pageHeight = 0;
    std::vector<SkeletonPart> parts;
};

// Reads and checks the description and packs the page; drawing waits for renderSkeletonPage.
PreparedSkeleton prepareSkeleton(TemplateExpander& expander, const std::string& description, const Params& params,
                                 const std::string& pageName);
void renderSkeletonPage(const PreparedSkeleton& skeleton, const fs::path& pagePath);

}  // namespace assetgen
