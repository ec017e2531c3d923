#pragma once
// Text templates, used for SVG art, sound recipes and skeleton descriptions:
//   {{name}}  {{name|default}}  {{name|$other}}   the parameter (unset without a default: an error)
//   {{#name}}...{{/name}}             the text when the parameter is set, not empty, not 0 or false
//   {{^name}}...{{/name}}             the text otherwise
//   {{> path key=value key=$other}}   another file (relative to the assets folder), with the current
//                                     parameters plus these; an SVG file loses its outer <svg> element;
//                                     $name in the path is a parameter ({{> $icon}})
//   {{! comment }}
#include "Util.h"

namespace assetgen {

class TemplateExpander {
public:
    explicit TemplateExpander(fs::path root) : root_(std::move(root)) {}

    // Expands the file at `path` (relative to the root). The result holds everything the file pulls
    // in, so its hash tells whether anything it depends on changed.
    std::string expandFile(const std::string& path, const Params& params);
    std::string expandText(const std::string& text, const Params& params, const std::string& where);

private:
    std::string render(const std::string& text, size_t& pos, const Params& params, const std::string& where,
                       const std::string& closing, bool emit, int depth);
    std::string partial(const std::string& tag, const Params& params, const std::string& where, int depth);

    fs::path root_;
};

// Parameters every template sees under its own ones: assets/art/palette.params ("name=value" lines).
Params loadPalette(const fs::path& root);

// Parses "key=value key2="two words"" into params; `$name` values refer to `current`.
Params parseArguments(const std::string& text, const Params& current, const std::string& where);

bool isTruthy(const std::string& value);

}  // namespace assetgen
