/*
 * Expands templates by recursive descent: one function copies the text between tags and calls
 * itself for each section and, through a helper, for each included file. Caller and section share
 * one read position, so the caller goes on right after the section's closing tag. An included file
 * gets a position of its own and a copy of the parameters. Problems are thrown as SourceError,
 * which ends the whole expansion.
 */
#include "Template.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace assetgen {

namespace {

std::string lineOf(const std::string& text, size_t pos, const std::string& where) {
    return where + ":" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(std::min(pos, text.size())), '\n'));
}

// Drops an XML declaration and the outer <svg ...> ... </svg>, leaving the drawing.
std::string svgBody(const std::string& text) {
    size_t open = text.find("<svg");
    if (open == std::string::npos) return text;
    // The last </svg> is taken, so nested svg elements stay in the drawing. Text without a
    // complete outer pair comes back unchanged.
    const size_t openEnd = text.find('>', open);
    const size_t close = text.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd) return text;
    // Keep the line count of what was dropped, so messages point at the right line.
    return std::string(static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(openEnd), '\n')), '\n') +
           text.substr(openEnd + 1, close - openEnd - 1);
}

}  // namespace

// Blanks and case don't count, so " No " is false, while "0.0" and "off" are true.
bool isTruthy(const std::string& value) {
    const std::string v = lower(trim(value));
    return !v.empty() && v != "0" && v != "false" && v != "no";
}

Params parseArguments(const std::string& text, const Params& current, const std::string& where) {
    Params out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size()) break;
        // The key runs to the next '=': in "big size=3" it is "big size", and the blank inside
        // exposes the argument without a value. In "a=b=c" the value is b=c.
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos) throw SourceError(where + ": '" + text.substr(i) + "' is not key=value");
        const std::string key = trim(text.substr(i, eq - i));
        if (key.empty() || key.find_first_of(" \t") != std::string::npos)
            throw SourceError(where + ": bad argument near '" + text.substr(i) + "'");
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) throw SourceError(where + ": a quote is not closed");
            value = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const size_t end = std::min(text.size(), text.find_first_of(" \t\n", i));
            value = text.substr(i, end - i);
            i = end;
        }
        // Quoted values are looked up too. Only `current` is searched, so an argument can't refer
        // to one set earlier in the same list.
        if (startsWith(value, "$")) {
            const auto found = current.find(value.substr(1));
            if (found == current.end()) throw SourceError(where + ": parameter '" + value.substr(1) + "' is not set");
            value = found->second;
        }
        out[key] = value;
    }
    return out;
}

Params loadPalette(const fs::path& root) {
    Params palette;
    std::string text;
    if (!readFileIfExists(root / "art" / "palette.params", text)) return palette;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;  // a comment; values such as #F4A300 are colours
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw SourceError("art/palette.params:" + std::to_string(number) + ": not name=value");
        palette[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return palette;
}

std::string TemplateExpander::expandFile(const std::string& path, const Params& params) {
    std::string text;
    // Joining an absolute path to root_ would discard root_, so it is refused before the read. The
    // search for ".." is textual and also refuses a name such as a..b.svg.
    if (fs::path(path).is_absolute() || path.find("..") != std::string::npos || !readFileIfExists(root_ / path, text))
        throw SourceError("cannot read " + path + " (sources are files inside the assets folder)");
    return expandText(text, params, path);
}

std::string TemplateExpander::expandText(const std::string& text, const Params& params, const std::string& where) {
    size_t pos = 0;
    return render(text, pos, params, where, "", true, 0);
}

// Expands from `pos` to the tag that closes `closing`, or to the end of the text when `closing` is
// empty, and leaves `pos` just past what it read. With `emit` false it still pairs nested sections
// to find the right end, but inserts no values and loads no partials, so a plain tag with an unset
// name is no error there. `depth` counts partials, not sections.
std::string TemplateExpander::render(const std::string& text, size_t& pos, const Params& params,
                                     const std::string& where, const std::string& closing, bool emit, int depth) {
    std::string out;
    while (true) {
        const size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            if (!closing.empty())
                throw SourceError(lineOf(text, pos, where) + ": {{/" + closing + "}} is missing");
            if (emit) out.append(text, pos, std::string::npos);
            pos = text.size();
            return out;
        }
        if (emit) out.append(text, pos, open - pos);
        const size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) throw SourceError(lineOf(text, open, where) + ": '{{' is not closed");
        const std::string tag = trim(text.substr(open + 2, close - open - 2));
        pos = close + 2;
        if (tag.empty()) throw SourceError(lineOf(text, open, where) + ": empty {{}}");
        const char sigil = tag[0];
        const std::string name = trim(tag.substr(1));
        if (sigil == '!') continue;
        if (sigil == '/') {
            // Sections close in reverse order: in {{#a}}{{#b}}{{/a}} the inner call waits for b
            // and throws at {{/a}}.
            if (name != closing) throw SourceError(lineOf(text, open, where) + ": {{/" + name + "}} closes nothing open");
            return out;
        }
        if (sigil == '#' || sigil == '^') {
            const auto found = params.find(name);
            const bool set = found != params.end() && isTruthy(found->second);
            const bool show = emit && (sigil == '#' ? set : !set);
            // A hidden section must be read too, because this call moves `pos` past its closing
            // tag. `show` includes `emit`, so nothing nested in hidden text can turn output back
            // on.
            const std::string inner = render(text, pos, params, where, name, show, depth);
            if (show) out += inner;
            continue;
        }
        if (sigil == '>') {
            if (emit) out += partial(name, params, lineOf(text, open, where), depth);
            continue;
        }
        if (!emit) continue;
        // In {{size|10}} the bar is at 4 and the key is size; without a bar, substr takes the
        // whole tag. A parameter that is set but empty wins over the default.
        const size_t bar = tag.find('|');
        const std::string key = trim(tag.substr(0, bar));
        const auto found = params.find(key);
        if (found != params.end()) {
            out += found->second;
        } else if (bar != std::string::npos) {
            // {{name|$other}} falls back to another parameter.
            const std::string fallback = trim(tag.substr(bar + 1));
            if (startsWith(fallback, "$")) {
                const auto other = params.find(fallback.substr(1));
                if (other == params.end())
                    throw SourceError(lineOf(text, open, where) + ": parameter '" + fallback.substr(1) + "' is not set");
                out += other->second;
            } else {
                // Blanks after the bar are kept: {{a| x }} gives " x", as only the tag's outer
                // blanks were trimmed.
                out += tag.substr(bar + 1);
            }
        } else {
            throw SourceError(lineOf(text, open, where) + ": parameter '" + key + "' is not set");
        }
    }
}

std::string TemplateExpander::partial(const std::string& tag, const Params& params, const std::string& where, int depth) {
    // The outermost text has depth 0, so 13 partials can be open inside one another and the next
    // throws. This stops a file that includes itself.
    if (depth > 12) throw SourceError(where + ": partials nest too deeply");
    const size_t blank = tag.find_first_of(" \t\n");
    // $name in the path is a parameter: {{> $icon}}, {{> art/characters/$who/head.svg}}.
    std::string path;
    const std::string written = tag.substr(0, blank);
    for (size_t i = 0; i < written.size();) {
        if (written[i] != '$') {
            path += written[i++];
            continue;
        }
        // The name takes the longest run of letters, digits and underscores: $who/head.svg reads
        // who, but $who_head.svg reads who_head.
        size_t end = i + 1;
        while (end < written.size() && (std::isalnum(static_cast<unsigned char>(written[end])) || written[end] == '_')) ++end;
        const std::string name = written.substr(i + 1, end - i - 1);
        const auto named = params.find(name);
        if (named == params.end()) throw SourceError(where + ": parameter '" + name + "' is not set");
        path += named->second;
        i = end;
    }
    // Arguments go into a copy, overriding parameters of the same name for this partial and what
    // it includes; the caller's own values stay unchanged.
    Params inner = params;
    if (blank != std::string::npos)
        for (auto& [key, value] : parseArguments(tag.substr(blank), params, where)) inner[key] = value;
    std::string text;
    // Checked after substitution, so a ".." that comes from a parameter value is refused too.
    if (path.find("..") != std::string::npos || !readFileIfExists(root_ / path, text))
        throw SourceError(where + ": cannot read partial " + path);
    if (endsWith(path, ".svg")) text = svgBody(text);
    size_t pos = 0;
    return render(text, pos, inner, path, "", true, depth + 1);
}

}  // namespace assetgen
