/*
 * Turns a loaded manifest into files on disk, remaking just the entries whose inputs changed. A
 * pool of threads draws entries from one shared counter; for each entry, prepare() reads the
 * sources and yields a key plus a deferred job, and makeEntry() hashes that key with the
 * generator, the manifest entry and the overrides. A stamp file holding the same hash, with the
 * outputs still present, means the job is skipped. The context is read-only while the workers run,
 * so they share it without a lock. Stale files are pruned after all threads have joined without an
 * error.
 */
#include "Build.h"

#include "Particles.h"
#include "Picture.h"
#include "Process.h"
#include "Skeleton.h"
#include "Template.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace assetgen {

namespace {

constexpr double kDesignHeight = 1024;

// What an entry's outputs depend on (`key`) and how to make them.
struct Prepared {
    // Holds just what the manifest entry does not show, since makeEntry() hashes
    // Entry::canonical() as well. An input that reaches the output through neither of them would
    // change without the entry being made again.
    std::string key;
    // Runs after prepare() has returned, so the jobs capture their data by value or through a
    // shared pointer, never by reference to its locals.
    std::function<void(const fs::path& scratch)> make;
};

// Built once in build() and passed to the workers by const reference. The manifest and the options
// are references too, so both must outlive the threads.
struct Context {
    const Manifest& manifest;
    const BuildOptions& options;
    Tools tools;
    Params palette;
    std::string generator;  // hash of this program, so a changed generator makes everything again
};

std::string param(const Params& params, const std::string& key, const std::string& fallback) {
    const auto found = params.find(key);
    return found == params.end() ? fallback : found->second;
}

// Without a dot, rfind gives npos and substr keeps the whole name.
std::string stemOf(const std::string& name) { return name.substr(0, name.rfind('.')); }

fs::path outputPath(const Context& context, const Entry& entry, const std::string& name) {
    return context.options.out / entry.folder / name;
}

// "at=X,Y": the picture is drawn in the game's coordinates (y up, 1024 high) around the point where
// the game places its centre. "view=x,y,w,h": an explicit view box in the drawing's own units.
std::optional<ViewBox> viewOf(const Entry& entry) {
    if (entry.params.count("at")) {
        const auto xy = splitOn(entry.params.at("at"), ',');
        if (xy.size() != 2) throw SourceError("at= takes X,Y");
        const double x = toNumber(xy[0], "at"), y = toNumber(xy[1], "at");
        // View boxes count y downwards from the top, so y is flipped, then half the size is taken
        // off to get from centre to corner. A 100x50 picture with at=200,300 gives x = 200 - 50 =
        // 150 and y = 1024 - 300 - 25 = 699.
        return ViewBox{x - entry.width / 2.0, kDesignHeight - y - entry.height / 2.0, double(entry.width), double(entry.height)};
    }
    if (entry.params.count("view")) {
        const auto v = splitOn(entry.params.at("view"), ',');
        if (v.size() != 4) throw SourceError("view= takes x,y,width,height");
        return ViewBox{toNumber(v[0], "view"), toNumber(v[1], "view"), toNumber(v[2], "view"), toNumber(v[3], "view")};
    }
    return std::nullopt;
}

// Runs for up-to-date entries as well, because the key needs the expanded sources. Slow work such
// as rendering, synthesis and encoding therefore belongs in the returned job, not here.
Prepared prepare(const Context& context, const Entry& entry) {
    const fs::path& root = context.options.source;
    TemplateExpander expander(root);
    Params art = context.palette;
    // Later assignments win: an entry's parameter replaces a palette value of the same name, and
    // the manifest size replaces both. Palette values reach the key through the expanded text, so
    // a new colour remakes just the entries that use it.
    for (const auto& [key, value] : entry.params) art[key] = value;
    art["width"] = std::to_string(entry.width);
    art["height"] = std::to_string(entry.height);
    const fs::path target = outputPath(context, entry, entry.name);
    // Becomes part of the sound and voice keys, so installing or removing the encoder makes those
    // files again.
    const std::string lame = context.tools.lame.empty() ? "no-lame" : "lame";

    switch (entry.kind) {
        case Kind::Picture: {
            const std::string svg = fitSvgRoot(expander.expandFile(entry.source, art), entry.width, entry.height, viewOf(entry));
            // Missing from the key on purpose to the reader of this line: quality= is a parameter,
            // and canonical() already lists the parameters.
            const int quality = toInt(param(entry.params, "quality", "92"), "quality");
            const int w = entry.width, h = entry.height;
            return {svg, [svg, w, h, quality, target](const fs::path&) { savePicture(renderSvg(svg, w, h), target, quality); }};
        }
        case Kind::Sound: {
            const std::string recipe = expander.expandFile(entry.source, entry.params);
            const Tools tools = context.tools;
            const std::string where = entry.source;
            return {recipe + lame, [recipe, where, tools, target](const fs::path& scratch) {
                        saveSound(synthesize(recipe, where), target, tools, scratch);
                    }};
        }
        case Kind::Voice: {
            const Tools tools = context.tools;
            const Params params = entry.params;
            const std::string text = entry.source;
            if (!tools.espeak.empty())
                return {"espeak " + text + lame, [text, params, tools, target](const fs::path& scratch) {
                            saveSound(speak(text, params, tools, scratch), target, tools, scratch);
                        }};
            // The chime recipe is expanded and keyed here, and the different key prefix makes the
            // voice again once espeak-ng appears.
            const std::string fallback = param(entry.params, "fallback", "sounds/praise_chime.sound");
            const std::string recipe = expander.expandFile(fallback, entry.params);
            return {"chime " + recipe + lame, [recipe, fallback, tools, target](const fs::path& scratch) {
                        saveSound(synthesize(recipe, fallback), target, tools, scratch);
                    }};
        }
        case Kind::Particles: {
            const std::string table = readFile(root / entry.source);
            const std::string plist =
                particlePlist(table, entry.source, param(entry.params, "block", stemOf(entry.name)), context.manifest.names);
            return {plist, [plist, target](const fs::path&) { writeFileAtomic(target, plist); }};
        }
        case Kind::Skeleton: {
            const std::string page = entry.params.at("page");
            // A std::function copies its captures when it is copied; the shared pointer keeps one
            // skeleton, with all its parts, behind every copy.
            auto skeleton = std::make_shared<PreparedSkeleton>(prepareSkeleton(expander, entry.source, art, page));
            // The page is drawn from the parts, so their SVG text belongs in the key next to the
            // JSON and the atlas.
            std::string key = skeleton->json + skeleton->atlas;
            for (const auto& p : skeleton->parts) key += p.svg;
            const fs::path atlas = outputPath(context, entry, entry.params.at("atlas"));
            const fs::path pagePath = outputPath(context, entry, page);
            return {key, [skeleton, target, atlas, pagePath](const fs::path&) {
                        renderSkeletonPage(*skeleton, pagePath);
                        writeFileAtomic(atlas, skeleton->atlas);
                        writeFileAtomic(target, skeleton->json);
                    }};
        }
        case Kind::Font:
        case Kind::File: {
            const fs::path from = fs::path(entry.source).is_absolute() ? fs::path(entry.source) : root / entry.source;
            std::string bytes;
            if (!readFileIfExists(from, bytes))
                throw SourceError("cannot read " + from.string() + " (is its package installed? see tools/setup-deps)");
            Hash hash;
            hash.add(bytes);
            return {hash.hex(), [bytes, target](const fs::path&) { writeFileAtomic(target, bytes); }};
        }
    }
    throw SourceError("unknown kind");
}

// An artist's file in assets/override/<name> replaces the made one; a picture keeps its manifest size,
// since the game's hit boxes and layouts depend on it.
std::vector<std::pair<fs::path, std::string>> overridesFor(const Context& context, const Entry& entry) {
    std::vector<std::pair<fs::path, std::string>> found;
    for (const auto& output : entry.outputs) {
        std::string bytes;
        if (!readFileIfExists(context.options.source / "override" / output.name, bytes)) continue;
        // Of the outputs that the manifest loader sets up, just those of pictures carry a size.
        // Overrides of other outputs, a skeleton's page included, are taken without a size check.
        if (output.width > 0) {
            int w = 0, h = 0;
            if (!pictureSize(bytes, w, h)) throw SourceError("override/" + output.name + " is not a PNG or JPEG picture");
            if (w != output.width || h != output.height)
                throw SourceError("override/" + output.name + " is " + std::to_string(w) + "x" + std::to_string(h) +
                                  ", the manifest says " + std::to_string(output.width) + "x" + std::to_string(output.height));
        }
        found.push_back({outputPath(context, entry, output.name), bytes});
    }
    return found;
}

// Returns true when the entry was made, false when it was up to date.
bool makeEntry(const Context& context, const Entry& entry, const fs::path& scratch) {
    const auto overrides = overridesFor(context, entry);
    Hash hash;
    hash.add(context.generator).add(entry.canonical());
    // Name and content both count, so adding, editing or deleting an override changes the hash and
    // remakes the entry.
    for (const auto& [path, bytes] : overrides) hash.add(path.filename().string()).add(bytes);
    std::function<void(const fs::path&)> make;
    // With every output overridden the source is not even read, so it may be absent. If one of a
    // skeleton's three outputs is overridden, all three are still made and the override is written
    // over its own afterwards.
    if (overrides.size() < entry.outputs.size()) {
        Prepared prepared = prepare(context, entry);
        hash.add(prepared.key);
        make = std::move(prepared.make);
    }
    const fs::path stamp = context.options.out / ".stamps" / entry.folder / (entry.name + ".stamp");
    std::string old;
    bool current = !context.options.force && readFileIfExists(stamp, old) && old == hash.hex();
    for (const auto& output : entry.outputs) current = current && fs::exists(outputPath(context, entry, output.name));
    if (current) return false;
    // The stamp goes first and comes back last. If the job throws or the program is stopped in
    // between, no stamp is left to vouch for half-written outputs, and the next run makes the
    // entry again.
    fs::remove(stamp);
    if (make) make(scratch);
    // Must follow the job, which writes all outputs of the entry and would otherwise replace the
    // artist's file.
    for (const auto& [path, bytes] : overrides) writeFileAtomic(path, bytes);
    writeFileAtomic(stamp, hash.hex());
    return true;
}

// A rough weight for ordering the jobs, in pixels for pictures: one of 1500x1000 weighs as much as
// a sound. It affects the running time, not the results.
double cost(const Entry& entry) {
    switch (entry.kind) {
        case Kind::Picture: return double(entry.width) * entry.height;
        case Kind::Sound:
        case Kind::Voice: return 1.5e6;  // synthesis plus an encoder run
        case Kind::Skeleton: return 5e5;
        default: return 1e3;
    }
}

class Progress {
public:
    explicit Progress(size_t total) : total_(total), tty_(isatty(1)) {}
    void done(const std::string& name) {
        // Guards both the count and the terminal line, as all workers report here.
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        if (tty_) {
            std::printf("\r[%3zu/%zu] %s\x1b[K", count_, total_, name.c_str());
            std::fflush(stdout);
        }
    }
    void finish() {
        if (tty_ && count_ > 0) std::printf("\r\x1b[K");
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
    size_t total_, count_ = 0;
    bool tty_;
};

// Removes files of the asset folders that no entry makes (renamed or dropped entries), with their stamps.
int prune(const Context& context) {
    std::map<std::string, std::set<std::string>> wanted;
    for (const auto& entry : context.manifest.entries)
        for (const auto& output : entry.outputs) wanted[entry.folder].insert(output.name);
    int removed = 0;
    for (const auto& folder : assetFolders()) {
        for (const fs::path& base : {context.options.out / folder, context.options.out / ".stamps" / folder}) {
            std::error_code ec;
            if (!fs::is_directory(base, ec)) continue;
            const bool stamps = base.parent_path().filename() == ".stamps";
            std::vector<fs::path> stale;
            for (const auto& item : fs::directory_iterator(base, ec)) {
                std::string name = item.path().filename().string();
                // Strips the six characters of ".stamp", so "a.png.stamp" is looked up as "a.png".
                // This works because an entry's own name is among its outputs.
                if (stamps && endsWith(name, ".stamp")) name.resize(name.size() - 6);
                // For a folder with no entries, the lookup creates an empty set, so everything in
                // it is stale.
                if (!wanted[folder].count(name)) stale.push_back(item.path());
            }
            // Deleting waits until the listing is done, since changing a directory during
            // iteration leaves it unspecified what the iterator sees.
            for (const auto& path : stale) {
                fs::remove_all(path, ec);
                if (!stamps) ++removed;
            }
        }
    }
    return removed;
}

std::string generatorHash() {
    std::string self;
    Hash hash;
    // On Linux this path is the running executable. Where it cannot be read, a constant stands in
    // and the generator no longer influences the stamps.
    hash.add(readFileIfExists("/proc/self/exe", self) ? self : std::string("unknown"));
    return hash.hex();
}

}  // namespace

BuildResult build(const Manifest& manifest, const BuildOptions& options) {
    Context context{manifest, options, {findProgram("lame"), findProgram("espeak-ng")}, loadPalette(options.source),
                    generatorHash()};
    bool anyVoice = false, anyMp3 = false;
    for (const auto& entry : manifest.entries) {
        anyVoice = anyVoice || entry.kind == Kind::Voice;
        anyMp3 = anyMp3 || endsWith(lower(entry.name), ".mp3") || endsWith(lower(entry.name), ".m4a");
    }
    if (anyVoice && context.tools.espeak.empty())
        std::printf("assetgen: espeak-ng is not installed: the praise voices are chimes\n");
    if (anyMp3 && context.tools.lame.empty())
        std::printf("assetgen: lame is not installed: the .mp3 (and .m4a) files hold WAV data, which the game also plays\n");
    warmUpFonts();

    // Indices are sorted instead of entries, as the manifest is const. The stable sort keeps
    // manifest order among equal costs.
    std::vector<size_t> order(manifest.entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The longest jobs first, so the last ones to finish are short.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cost(manifest.entries[a]) > cost(manifest.entries[b]); });

    BuildResult result;
    std::mutex mutex;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<int> made{0}, current{0};
    Progress progress(order.size());
    const fs::path scratchRoot = options.out / ".tmp";
    auto worker = [&](unsigned id) {
        const fs::path scratch = scratchRoot / std::to_string(id);
        // The atomic increment hands each index to one worker. After a failure no new entry is
        // begun, but those in progress finish, so several errors can be collected.
        for (size_t i; !failed && (i = next++) < order.size();) {
            const Entry& entry = manifest.entries[order[i]];
            try {
                (makeEntry(context, entry, scratch) ? made : current)++;
                progress.done(entry.name);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(mutex);
                result.errors.push_back(entry.name + " (" + entry.where + "): " + e.what());
                failed = true;
            }
        }
    };
    unsigned threads = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0, hence the minimum of one above. No more threads start
    // than there are entries: 3 entries on 8 cores get 3 threads, and an empty manifest gets one
    // that ends at once.
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(1, order.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker, t);
    for (auto& t : pool) t.join();
    progress.finish();
    std::error_code ec;
    fs::remove_all(scratchRoot, ec);
    result.made = made;
    result.upToDate = current;
    // After an error nothing is pruned and the removed count stays 0.
    if (result.errors.empty()) result.removed = prune(context);
    return result;
}

}  // namespace assetgen
