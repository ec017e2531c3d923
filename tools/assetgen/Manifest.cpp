/*
 * Reads manifest text into a flat list of entries, each with its kind, folder, source, parameters
 * and the outputs it will produce. Each line is split into tokens and then handled as an include,
 * a folder change or an entry; includes recurse into the same loader, so entries land in reading
 * order and output names are checked for duplicates across all files. A name with a range is
 * expanded into one entry per number before it is checked. The first error throws with the file
 * and line, so callers never receive a partial manifest.
 */
#include "Manifest.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace assetgen {

// Spellings are exact, blanks and case included: "Makeup " ends in a blank, so a manifest must
// quote it. Pruning walks this same list, and files in a folder that is not on it are left alone.
const std::vector<std::string>& assetFolders() {
    static const std::vector<std::string> folders = {
        "Resources", "Other",   "common",       "GirlDress",   "HairSpa",   "HairStyle",   "HaldiRasam",
        "LevelScreen", "MainScreen", "Makeup ", "ManDress",    "ManView",   "MehndiDesign", "NailArtView",
        "Particles", "PhotoGraph", "Shringar",    "Sounds",      "spa view",  "WaxView",     "WeddingRituals"};
    return folders;
}

// These words also go into Entry::canonical(), so renaming one changes the stamp hash of every
// entry of that kind.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Picture: return "picture";
        case Kind::Sound: return "sound";
        case Kind::Voice: return "voice";
        case Kind::Particles: return "particles";
        case Kind::Skeleton: return "skeleton";
        case Kind::Font: return "font";
        case Kind::File: return "file";
    }
    return "?";
}

// The text that stands for the entry in its stamp. The `where` position is left out, so moving an
// entry to another line or file does not make it again, while a changed size, source, parameter or
// output name does.
std::string Entry::canonical() const {
    std::ostringstream text;
    text << kindName(kind) << '\n' << name << '\n' << folder << '\n' << width << 'x' << height << '\n' << source;
    for (const auto& [key, value] : params) text << '\n' << key << '=' << value;
    for (const auto& output : outputs) text << "\nout " << output.name;
    return text.str();
}

namespace {

struct Line {
    std::vector<std::string> tokens;
    std::string where;
};

// Splits a line into blank-separated tokens; double quotes group blanks (and may start inside a
// token, as in label="Face Spa"); a # at the start of a token begins a comment.
std::vector<std::string> tokenize(const std::string& line, const std::string& where) {
    std::vector<std::string> tokens;
    std::string token;
    bool inToken = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A backslash escapes just a quote or another backslash, and just inside quotes.
            // Anywhere else it is kept as an ordinary character.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                token += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                token += c;
            }
        } else if (c == '"') {
            // Setting inToken here lets "" count as an empty token instead of vanishing.
            quoted = inToken = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Carriage returns count as blanks, so files with Windows line ends read the same. The
            // inToken test keeps a run of blanks from producing empty tokens.
            if (inToken) tokens.push_back(token);
            token.clear();
            inToken = false;
        } else if (c == '#' && !inToken) {
            // Inside a token the # is plain text, so color=#ff0000 needs no quotes.
            break;
        } else {
            token += c;
            inToken = true;
        }
    }
    // Lines are tokenized one at a time, so a quoted text cannot run on to the next line.
    if (quoted) throw SourceError(where + ": a quote is not closed");
    if (inToken) tokens.push_back(token);
    return tokens;
}

// The whole text must match, so "120x80px" is refused, and five digits at most keep std::stoi
// within int. A zero side such as 0x80 returns false although the arguments have been written by
// then.
bool parseSize(const std::string& text, int& width, int& height) {
    static const std::regex size(R"((\d{1,5})x(\d{1,5}))");
    std::smatch match;
    if (!std::regex_match(text, match, size)) return false;
    width = std::stoi(match[1]);
    height = std::stoi(match[2]);
    return width > 0 && height > 0;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Keeps the dot and lowers the case: "Photo.PNG" gives ".png", and a name without a dot gives an
// empty string.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lower(name.substr(dot));
}

std::string stemOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Outputs are written to <out>/<folder>/<name>, so a separator or ".." would lead out of the
// folder.
bool isBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// One loader serves one manifest: call load() or loadText(), then take() once, which moves the
// result out.
class Loader {
public:
    explicit Loader(fs::path root) : root_(std::move(root)) {}

    void load(const std::string& file, const std::string& from, int depth) {
        // The top file has depth 0, so files down to depth 16 are read. This is also what ends a
        // file that includes itself.
        if (depth > 16) throw SourceError(from + ": includes nest too deeply");
        // Include paths start at the root, not at the folder of the including file.
        const fs::path path = root_ / file;
        std::string text;
        if (!readFileIfExists(path, text)) throw SourceError(from + ": cannot read " + file);
        loadText(text, file, depth);
    }

    // The lines of one manifest file, named `file` in messages.
    void loadText(const std::string& text, const std::string& file, int depth) {
        std::string folder;  // each file names its own folders
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const std::string where = file + ":" + std::to_string(number);
            const auto tokens = tokenize(line, where);
            if (tokens.empty()) continue;
            if (tokens[0] == "include") {
                if (tokens.size() != 2) throw SourceError(where + ": include takes one file");
                // Included files are read on the spot, so their entries come before those on the
                // following lines. The current folder is a local of each loadText() call and is
                // unaffected by them.
                for (const auto& included : expandInclude(tokens[1], where)) load(included, where, depth + 1);
            } else if (tokens[0] == "folder") {
                if (tokens.size() != 2) throw SourceError(where + ": folder takes one name (quote names with blanks)");
                const auto& all = assetFolders();
                if (std::find(all.begin(), all.end(), tokens[1]) == all.end())
                    throw SourceError(where + ": '" + tokens[1] + "' is not one of the 21 asset folders");
                folder = tokens[1];
            } else {
                addEntries(tokens, folder, where);
            }
        }
    }

    Manifest take() { return std::move(manifest_); }

private:
    // "levels/*.manifest" names every match in sorted order; a plain name must exist.
    std::vector<std::string> expandInclude(const std::string& pattern, const std::string& where) {
        const size_t star = pattern.find('*');
        if (star == std::string::npos) return {pattern};
        const size_t slash = pattern.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
        const std::string glob = pattern.substr(dir.size());
        if (dir.find('*') != std::string::npos || std::count(glob.begin(), glob.end(), '*') != 1)
            throw SourceError(where + ": include patterns take one * in the file name");
        const std::string before = glob.substr(0, glob.find('*')), after = glob.substr(glob.find('*') + 1);
        std::vector<std::string> files;
        std::error_code ec;
        // With the error code, a folder that cannot be opened yields an empty list, so a pattern
        // may match nothing where a plain name must exist.
        for (const auto& item : fs::directory_iterator(root_ / dir, ec)) {
            const std::string name = item.path().filename().string();
            // The length test stops the two halves from sharing characters: "aba" starts with "ab"
            // and ends with "ba", yet does not match "ab*ba".
            if (item.is_regular_file() && name.size() >= before.size() + after.size() && startsWith(name, before) &&
                endsWith(name, after))
                files.push_back(dir + name);
        }
        // Directory order is unspecified; sorting gives the same entry order on every machine.
        std::sort(files.begin(), files.end());
        return files;
    }

    void addEntries(const std::vector<std::string>& tokens, const std::string& folder, const std::string& where) {
        static const std::regex range(R"(\{(\d+)\.\.(\d+)\})");
        if (tokens.size() < 2) throw SourceError(where + ": an entry needs a kind and a name");
        std::smatch match;
        // The range is looked for in the name alone. A {1..3} in the source or a parameter does
        // not multiply the entry.
        if (!std::regex_search(tokens[1], match, range)) {
            addEntry(tokens, folder, where, -1, 0);
            return;
        }
        const std::string what = where + ": range " + match[0].str();
        const int first = toInt(match[1], what), last = toInt(match[2], what);
        // Both ends are included, so a difference of 999 allows 1000 entries.
        if (last < first || last - first > 999) throw SourceError(where + ": range " + match[0].str() + " is not usable");
        // "step{3..5}.png" calls addEntry with n = 3, 4, 5 and index = 0, 1, 2.
        for (int n = first; n <= last; ++n) addEntry(tokens, folder, where, n, n - first);
    }

    // n < 0: a plain entry; otherwise one name of a range, `index` counting from 0.
    void addEntry(std::vector<std::string> tokens, const std::string& folder, const std::string& where, int n, int index) {
        Entry entry;
        entry.where = where;
        const std::string& kind = tokens[0];
        if (kind == "picture") entry.kind = Kind::Picture;
        else if (kind == "sound") entry.kind = Kind::Sound;
        else if (kind == "voice") entry.kind = Kind::Voice;
        else if (kind == "particles") entry.kind = Kind::Particles;
        else if (kind == "skeleton") entry.kind = Kind::Skeleton;
        else if (kind == "font") entry.kind = Kind::Font;
        else if (kind == "file") entry.kind = Kind::File;
        else throw SourceError(where + ": unknown kind '" + kind + "'");
        if (folder.empty()) throw SourceError(where + ": no folder set before this entry");
        entry.folder = folder;

        if (n >= 0) {
            static const std::regex range(R"(\{\d+\.\.\d+\})");
            const std::string number = std::to_string(n);
            // Numbers are written without padding, so {01..03} gives 1, 2, 3. A second range in
            // the same name stays as literal text, since just the first is replaced.
            tokens[1] = std::regex_replace(tokens[1], range, number, std::regex_constants::format_first_only);
            for (size_t i = 2; i < tokens.size(); ++i) tokens[i] = replaceAll(tokens[i], "$n", number);
        }
        entry.name = tokens[1];
        const std::string what = where + ": " + entry.name;
        if (!isBareName(entry.name)) throw SourceError(what + ": a name is a bare file name");

        // Tokens 0 and 1 are kind and name. A picture has its size next, which moves its source to
        // column 3; other kinds have the source at column 2.
        size_t column = 2;
        if (entry.kind == Kind::Picture) {
            if (tokens.size() <= column || !parseSize(tokens[column], entry.width, entry.height))
                throw SourceError(what + ": a picture needs a size such as 120x80 after its name");
            ++column;
        }
        if (tokens.size() <= column) throw SourceError(what + ": no source given");
        entry.source = tokens[column++];
        for (; column < tokens.size(); ++column) {
            // Splits at the first =, so a value may contain more of them or be empty, but the key
            // may not be empty.
            const size_t eq = tokens[column].find('=');
            if (eq == std::string::npos || eq == 0)
                throw SourceError(what + ": '" + tokens[column] + "' is not key=value");
            std::string value = tokens[column].substr(eq + 1);
            // In a range, a|b|c gives the n-th choice, cycling.
            if (n >= 0 && value.find('|') != std::string::npos) {
                const auto choices = splitOn(value, '|');
                // Uses the position in the range, not the number itself: with a|b|c, {5..8} gives
                // a, b, c and then a again.
                value = choices[static_cast<size_t>(index) % choices.size()];
            }
            // When a key is repeated on the line, the last value wins.
            entry.params[tokens[column].substr(0, eq)] = value;
        }
        // Set after the line's own parameters, so in a range the number replaces an explicit n=.
        if (n >= 0) entry.params["n"] = std::to_string(n);

        // Has to run before the loop below, because it fills in the outputs whose names are
        // checked there.
        checkKind(entry, what);
        for (const auto& output : entry.outputs) {
            if (!isBareName(output.name)) throw SourceError(what + ": '" + output.name + "' is not a bare file name");
            // The set spans all folders and included files, so including one file with entries
            // twice fails here.
            if (!manifest_.names.insert(output.name).second)
                throw SourceError(what + ": '" + output.name + "' is made twice (names are unique across folders)");
        }
        manifest_.entries.push_back(std::move(entry));
    }

    // Checks the extension and lists the outputs. Each kind lists the entry's own name first,
    // which the stamps and pruning in the build rely on.
    static void checkKind(Entry& entry, const std::string& what) {
        const std::string ext = extensionOf(entry.name);
        auto needExtension = [&](std::initializer_list<const char*> allowed) {
            for (const char* e : allowed)
                if (ext == e) return;
            throw SourceError(what + ": a " + kindName(entry.kind) + " cannot be written as '" + ext + "'");
        };
        switch (entry.kind) {
            case Kind::Picture:
                needExtension({".png", ".jpg", ".jpeg"});
                entry.outputs.push_back({entry.name, "picture", entry.width, entry.height});
                break;
            case Kind::Sound:
            case Kind::Voice:
                needExtension({".mp3", ".wav", ".m4a"});
                entry.outputs.push_back({entry.name, "sound", 0, 0});
                break;
            case Kind::Particles:
                needExtension({".plist"});
                entry.outputs.push_back({entry.name, "particles", 0, 0});
                break;
            case Kind::Skeleton: {
                needExtension({".json"});
                const std::string stem = stemOf(entry.name);
                // Defaults are stored as parameters, so the build finds both keys and they count
                // in canonical(). "bride.json" gets "bride.atlas" and "bride.png".
                if (!entry.params.count("atlas")) entry.params["atlas"] = stem + ".atlas";
                if (!entry.params.count("page")) entry.params["page"] = stem + ".png";
                if (extensionOf(entry.params["page"]) != ".png") throw SourceError(what + ": an atlas page is a .png");
                entry.outputs.push_back({entry.name, "skeleton", 0, 0});
                entry.outputs.push_back({entry.params["atlas"], "atlas", 0, 0});
                entry.outputs.push_back({entry.params["page"], "page", 0, 0});
                break;
            }
            case Kind::Font:
                needExtension({".ttf"});
                entry.outputs.push_back({entry.name, "font", 0, 0});
                break;
            case Kind::File:
                entry.outputs.push_back({entry.name, "file", 0, 0});
                break;
        }
    }

    fs::path root_;
    Manifest manifest_;
};

}  // namespace

Manifest loadManifest(const fs::path& root, const std::string& file) {
    Loader loader(root);
    // "command line" takes the place of a file and line in the message when the top manifest
    // cannot be read.
    loader.load(file, "command line", 0);
    return loader.take();
}

// The text need not exist as a file; `file` just labels messages. Includes inside it are still
// read from below `root`.
Manifest parseManifest(const std::string& text, const fs::path& root, const std::string& file) {
    Loader loader(root);
    loader.loadText(text, file, 0);
    return loader.take();
}

}  // namespace assetgen
