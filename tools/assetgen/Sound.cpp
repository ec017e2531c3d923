/*
 * Turns a text recipe into mono samples, has espeak-ng speak a text, and writes either result as
 * WAV or MP3. synthesize builds an Event from each voice of the recipe and lets renderEvent add
 * every repeat into one shared buffer, which is then folded or faded at its end and scaled to the
 * wanted peak. speak runs the helper program and reads its file back through readWav. Both return
 * an Audio, which saveSound stores, using wavBytes either as the final file or as input for lame.
 * Scratch files have fixed names, so calls that run at the same time need a scratch folder each.
 */
#include "Sound.h"

#include "Process.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <sstream>
#include <tuple>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise, so a recipe always gives the same sound.
struct Noise {
    std::uint64_t state;
    // An xorshift generator stays at zero for good once its state is zero. The added constant
    // keeps seed 0 away from that, and the multiplication sends neighbouring seeds to distant
    // states.
    explicit Noise(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    double next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Keeps the top 53 bits, as many as a double holds exactly, so the division gives 0 up to
        // but not including 1 before it is stretched to -1..1.
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }
};

// RBJ biquad; the cutoff may sweep from `from` to `to` over the event.
struct Filter {
    enum Type { None, Low, High, Band } type = None;
    double from = 0, to = 0, q = 0.707;
    // The x and y values are the last two inputs and outputs. tune replaces the coefficients but
    // leaves this history alone, so a sweep runs on without a jump. A new sound needs a fresh copy
    // of the filter.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Sets the coefficients for one cutoff, already divided by a0 so that run needs no division.
    // The clamp keeps the cutoff below half the sample rate, where the formulas stop working: at
    // 44100 Hz the highest is 19845 Hz.
    void tune(double cutoff, int rate) {
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        const double w = 2 * kPi * cutoff / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        if (type == Low) {
            b0 = (1 - cw) / 2 / a0; b1 = (1 - cw) / a0; b2 = b0;
        } else if (type == High) {
            b0 = (1 + cw) / 2 / a0; b1 = -(1 + cw) / a0; b2 = b0;
        } else {
            b0 = alpha / a0; b1 = 0; b2 = -alpha / a0;
        }
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// One sound to render. Times are in seconds and pitches in Hz. A negative dur means "until the end
// of the recipe" and is replaced in makeEvent; to = 0 means no glide. decay is an exponential
// rate: 3 leaves about 5% of the level after one second.
struct Event {
    std::string source;  // tone, noise, pluck
    double at = 0, dur = -1, amp = 0.5, attack = 0.005, release = 0.02, decay = 0;
    double freq = 440, to = 0;
    std::string wave = "sine", color = "white";
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double wobbleRate = 0, wobbleDepth = 0;
    double flutterRate = 0, flutterDepth = 0;
    double damp = 0.996;
    std::vector<Filter> filters;
    std::uint64_t seed = 1;
};

using Keys = std::map<std::string, std::string>;

// Splits at the first '=', so a value may hold more of them. An empty value passes here, and when
// a key is given twice the last one wins.
Keys parseKeys(const std::vector<std::string>& words, size_t from, const std::string& where) {
    Keys keys;
    for (size_t i = from; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) throw SourceError(where + ": '" + words[i] + "' is not key=value");
        keys[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return keys;
}

// Splits on blanks, keeping "quoted groups" together; a # that starts a word begins a comment
// (so F#5 is a note).
std::vector<std::string> words(const std::string& line, const std::string& where) {
    // Quotes only switch the splitting off and are dropped, so seq="C4 E4" becomes the single word
    // seq=C4 E4. The flag any records that a word has begun even if it has no letters yet, so ""
    // yields an empty word instead of nothing.
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '#' && !quoted && !any) break;
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) throw SourceError(where + ": a quote is not closed");
    if (any) out.push_back(word);
    return out;
}

// One number fills both halves: lowpass=800 holds 800 Hz for the whole event, while
// lowpass=800:200 sweeps down from 800 to 200.
std::pair<double, double> pairOf(const std::string& value, const std::string& what) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos) {
        const double v = toNumber(value, what);
        return {v, v};
    }
    return {toNumber(value.substr(0, colon), what), toNumber(value.substr(colon + 1), what)};
}

// "C4", "F#5", "Bb3" -> Hz (A4 = 440).
double noteFrequency(const std::string& note, const std::string& where) {
    static const std::regex pattern(R"(([A-Ga-g])([#b]?)(-?\d))");
    std::smatch match;
    if (!std::regex_match(note, match, pattern)) throw SourceError(where + ": '" + note + "' is not a note such as C4 or F#5");
    // Indexed by letter from A, but octave numbers change at C, so A and B hold the highest
    // values.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semi = semis[std::toupper(match[1].str()[0]) - 'A'];
    if (match[2] == "#") ++semi;
    if (match[2] == "b") --semi;
    const int octave = std::stoi(match[3]);
    // C4 is 60 and A4 is (4 + 1) * 12 + 9 = 69, the reference for 440 Hz. Bb3 gives 58, about
    // 233.1 Hz. Sharps and flats may cross the octave: B#3 is 60, the same pitch as C4.
    const int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Works on its own copy of the keys. Each reader below erases the key it has used, so whatever is
// left at the end is unknown and gets reported. A new key must therefore be read before that
// check.
Event makeEvent(const std::string& source, Keys keys, double length, const std::string& where) {
    Event e;
    e.source = source;
    auto number = [&](const char* key, double& into) {
        const auto found = keys.find(key);
        if (found == keys.end()) return;
        into = toNumber(found->second, where + ": " + key);
        keys.erase(found);
    };
    auto text = [&](const char* key, std::string& into) {
        const auto found = keys.find(key);
        if (found == keys.end()) return;
        into = found->second;
        keys.erase(found);
    };
    auto twin = [&](const char* key, double& a, double& b) {
        const auto found = keys.find(key);
        if (found == keys.end()) return;
        std::tie(a, b) = pairOf(found->second, where + ": " + key);
        keys.erase(found);
    };
    number("at", e.at);
    number("dur", e.dur);
    number("amp", e.amp);
    number("attack", e.attack);
    number("release", e.release);
    number("decay", e.decay);
    number("damp", e.damp);
    double seed = 1;
    number("seed", seed);
    e.seed = static_cast<std::uint64_t>(seed);
    if (keys.count("note")) {
        e.freq = noteFrequency(keys["note"], where);
        keys.erase("note");
    }
    // Read after note, so an explicit freq wins when both are given. In the same way to wins over
    // tonote.
    number("freq", e.freq);
    if (keys.count("tonote")) {
        e.to = noteFrequency(keys["tonote"], where);
        keys.erase("tonote");
    }
    number("to", e.to);
    text("wave", e.wave);
    text("color", e.color);
    twin("vibrato", e.vibratoRate, e.vibratoDepth);
    twin("wobble", e.wobbleRate, e.wobbleDepth);
    twin("flutter", e.flutterRate, e.flutterDepth);
    // An event may have one filter of each kind. They run in this order, one after the other,
    // whatever the order in the recipe.
    for (const char* kind : {"lowpass", "highpass", "bandpass"}) {
        const auto found = keys.find(kind);
        if (found == keys.end()) continue;
        Filter f;
        f.type = kind[0] == 'l' ? Filter::Low : kind[0] == 'h' ? Filter::High : Filter::Band;
        std::tie(f.from, f.to) = pairOf(found->second, where + ": " + kind);
        keys.erase(found);
        e.filters.push_back(f);
    }
    double q = 0;
    // A single q serves all filters of the event; without it, or with 0, they keep 0.707.
    number("q", q);
    if (q > 0)
        for (auto& f : e.filters) f.q = q;
    if (!keys.empty()) throw SourceError(where + ": unknown key '" + keys.begin()->first + "'");
    // Uses the event's own start, before any repeat offset is added. With length=2 and every=0.5
    // count=3, each repeat lasts 2 seconds and the last one ends at 3; synthesize deals with what
    // passes the end.
    if (e.dur < 0) e.dur = length - e.at;
    static const std::vector<std::string> waves = {"sine", "triangle", "square", "saw", "bell", "organ"};
    if (source == "tone" && std::find(waves.begin(), waves.end(), e.wave) == waves.end())
        throw SourceError(where + ": unknown wave '" + e.wave + "'");
    if (source == "noise" && e.color != "white" && e.color != "pink" && e.color != "brown")
        throw SourceError(where + ": unknown noise colour '" + e.color + "'");
    if (e.dur <= 0 || e.freq <= 0) throw SourceError(where + ": the event has no length or no pitch");
    return e;
}

// Any name not listed falls through to a sine, which is why makeEvent checks the wave first.
// "bell" does not come here, since renderEvent builds it from its own partials. The triangle
// starts at its top: phase 0 gives 1, phase 0.5 gives -1.
double oscillator(const std::string& wave, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    if (wave == "triangle") return 4 * std::abs(p - 0.5) - 1;
    if (wave == "square") return p < 0.5 ? 0.8 : -0.8;
    if (wave == "saw") return 2 * p - 1;
    if (wave == "organ") return 0.6 * std::sin(2 * kPi * p) + 0.3 * std::sin(4 * kPi * p) + 0.15 * std::sin(6 * kPi * p);
    return std::sin(2 * kPi * p);
}

// Renders one event into `mix` starting at its own time.
void renderEvent(Event e, std::vector<double>& mix, int rate) {
    const size_t start = static_cast<size_t>(std::llround(e.at * rate));
    const size_t count = static_cast<size_t>(std::llround(e.dur * rate));
    // The mix grows when an event outlasts the recipe. The extra tail is kept for synthesize,
    // which needs it for loops.
    if (mix.size() < start + count) mix.resize(start + count, 0.0);
    Noise noise(e.seed);
    double phase = 0, pink[7] = {0, 0, 0, 0, 0, 0, 0}, brown = 0;
    // Starting at position 1 makes the first sample pick a flutter target at once, so the level
    // glides away from 1.
    double flutterFrom = 1, flutterTo = 1, flutterPos = 1;
    std::vector<double> string;  // Karplus-Strong delay line
    size_t stringAt = 0;
    if (e.source == "pluck") {
        // The length of the line sets the pitch, in whole samples: 44100 Hz and 440 Hz give 100.
        // It is fixed here from the starting pitch, so glides and vibrato do not affect a pluck.
        // Two samples are the least that can be averaged with a neighbour.
        string.resize(std::max<size_t>(2, static_cast<size_t>(rate / e.freq)));
        for (auto& s : string) s = noise.next();
    }
    static const double bellRatio[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    static const double bellAmp[] = {1.0, 0.45, 0.35, 0.2, 0.12};
    double bellPhase[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate, progress = t / e.dur;
        // Glides by equal ratios, which the ear hears as an even slide: from 440 to 880 Hz the
        // halfway point is about 622 Hz, not 660.
        double freq = e.to > 0 ? e.freq * std::pow(e.to / e.freq, progress) : e.freq;
        if (e.vibratoRate > 0) freq *= std::pow(2.0, e.vibratoDepth / 12.0 * std::sin(2 * kPi * e.vibratoRate * t));
        double x = 0;
        if (e.source == "tone") {
            if (e.wave == "bell") {
                for (int k = 0; k < 5; ++k) {
                    // Each partial keeps its own running phase, so a changing pitch causes no
                    // jumps. Higher partials die away faster: the first at a rate of 2.5 per
                    // second, the fifth at 14.5.
                    bellPhase[k] += freq * bellRatio[k] / rate;
                    x += bellAmp[k] * std::sin(2 * kPi * bellPhase[k]) * std::exp(-t * (2.5 + 3.0 * k));
                }
                x *= 0.6;
            } else {
                // Adds up the phase step by step rather than computing freq * t, which would make
                // the wave jump whenever glide or vibrato changes the frequency.
                phase += freq / rate;
                x = oscillator(e.wave, phase);
            }
        } else if (e.source == "pluck") {
            const size_t next = (stringAt + 1) % string.size();
            x = string[stringAt];
            // The played sample goes back as the average of itself and its neighbour. Each trip
            // round the line thus dulls the tone, and damp below 1 also makes it fade.
            string[stringAt] = e.damp * 0.5 * (string[stringAt] + string[next]);
            stringAt = next;
        } else {
            const double white = noise.next();
            if (e.color == "pink") {
                // Pink noise as a sum of simple filters of different speeds, all fed by the same
                // white sample, which approximates a fall of 3 dB per octave. The coefficients
                // belong together as a set.
                pink[0] = 0.99886 * pink[0] + white * 0.0555179;
                pink[1] = 0.99332 * pink[1] + white * 0.0750759;
                pink[2] = 0.96900 * pink[2] + white * 0.1538520;
                pink[3] = 0.86650 * pink[3] + white * 0.3104856;
                pink[4] = 0.55000 * pink[4] + white * 0.5329522;
                pink[5] = -0.7616 * pink[5] - white * 0.0168980;
                x = (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + white * 0.5362) * 0.2;
                // Set after the sum, so this part adds the previous sample's noise to the next
                // one.
                pink[6] = white * 0.115926;
            } else if (e.color == "brown") {
                // A leaky running sum: dividing by 1.02 pulls it back towards zero, so it cannot
                // drift away. The factor below makes up for the low level this leaves.
                brown = (brown + 0.02 * white) / 1.02;
                x = brown * 3.5;
            } else {
                x = white;
            }
        }
        for (auto& f : e.filters) {
            // Retuning takes trigonometry, so it is done once in 16 samples. Sample 0 is included,
            // so the filter has its real coefficients before its first run.
            if (i % 16 == 0) f.tune(f.from * std::pow(f.to / f.from, progress), rate);
            x = f.run(x);
        }
        double gain = e.amp;
        // The level shapes multiply one another. When attack and release overlap in a short event,
        // both apply and the event stays below its full amp.
        if (e.attack > 0 && t < e.attack) gain *= t / e.attack;
        const double left = e.dur - t;
        if (e.release > 0 && left < e.release) gain *= std::max(0.0, left / e.release);
        if (e.decay > 0) gain *= std::exp(-e.decay * t);
        // Starts at full level and dips to 1 - depth in the middle of each cycle: wobble=4:0.6
        // reaches 0.4 after an eighth of a second.
        if (e.wobbleRate > 0) gain *= 1 - e.wobbleDepth * (0.5 - 0.5 * std::cos(2 * kPi * e.wobbleRate * t));
        if (e.flutterRate > 0) {
            flutterPos += e.flutterRate / rate;
            if (flutterPos >= 1) {
                flutterPos -= 1;
                flutterFrom = flutterTo;
                // Picks a random level between 1 - depth and 1, flutterRate times a second, with
                // straight lines between them. It draws from the same generator as the noise
                // source, so adding flutter to a noise event also changes its noise.
                flutterTo = 1 - e.flutterDepth * (0.5 + 0.5 * noise.next());
            }
            gain *= flutterFrom + (flutterTo - flutterFrom) * flutterPos;
        }
        mix[start + i] += x * gain;
    }
}

// Times at which a repeated event starts: every=S count=N, or pattern="x..X" step=S ('X' full, 'x' 0.6).
std::vector<std::pair<double, double>> repeats(Keys& keys, const std::string& where) {
    std::vector<std::pair<double, double>> starts;  // (offset, loudness)
    const bool every = keys.count("every"), pattern = keys.count("pattern");
    if (every && pattern) throw SourceError(where + ": every and pattern do not go together");
    if (every) {
        const double step = toNumber(keys["every"], where + ": every");
        const int count = keys.count("count") ? toInt(keys["count"], where + ": count") : 1;
        if (step <= 0 || count < 1 || count > 10000) throw SourceError(where + ": every and count must be positive");
        for (int i = 0; i < count; ++i) starts.push_back({i * step, 1.0});
        keys.erase("every");
        keys.erase("count");
    } else if (pattern) {
        if (!keys.count("step")) throw SourceError(where + ": a pattern needs step=");
        const double step = toNumber(keys["step"], where + ": step");
        const std::string beats = keys["pattern"];
        // pattern="X.x." with step=0.25 gives starts at 0 with loudness 1 and at 0.5 with 0.6.
        // Dots and blanks each take up a step.
        for (size_t i = 0; i < beats.size(); ++i) {
            if (beats[i] == 'X') starts.push_back({i * step, 1.0});
            else if (beats[i] == 'x') starts.push_back({i * step, 0.6});
            else if (beats[i] != '.' && beats[i] != ' ') throw SourceError(where + ": a pattern holds only x, X and .");
        }
        keys.erase("pattern");
        keys.erase("step");
    } else {
        starts.push_back({0.0, 1.0});
    }
    return starts;
}

}  // namespace

// First reads every line, then renders. Settings such as rate and length may thus stand below the
// sounds they affect, and they are checked before the mix is sized from them.
Audio synthesize(const std::string& text, const std::string& where) {
    Audio audio;
    double length = -1, peak = 0.9;
    bool loop = false;
    std::vector<std::pair<std::vector<std::string>, std::string>> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string at = where + ":" + std::to_string(number);
        auto w = words(line, at);
        if (w.empty()) continue;
        if (w[0] == "length" && w.size() == 2) length = toNumber(w[1], at + ": length");
        else if (w[0] == "peak" && w.size() == 2) peak = toNumber(w[1], at + ": peak");
        else if (w[0] == "rate" && w.size() == 2) audio.rate = toInt(w[1], at + ": rate");
        else if (w[0] == "bitrate" && w.size() == 2) audio.bitrate = toInt(w[1], at + ": bitrate");
        else if (w[0] == "loop" && w.size() == 1) loop = true;
        else if (w[0] == "tone" || w[0] == "noise" || w[0] == "pluck" || w[0] == "notes") lines.push_back({w, at});
        else throw SourceError(at + ": unknown line '" + w[0] + "'");
    }
    if (length <= 0 || length > 120) throw SourceError(where + ": 'length' (seconds, up to 120) is missing");
    if (audio.rate < 8000 || audio.rate > 48000) throw SourceError(where + ": rate must be 8000..48000");
    if (peak <= 0 || peak > 1) throw SourceError(where + ": peak must be in 0..1");

    std::vector<double> mix(static_cast<size_t>(std::llround(length * audio.rate)), 0.0);
    // Counts every rendered event across the whole recipe, so repeats of a noise or pluck differ
    // from each other. Adding or removing an event also changes the noise of those after it.
    std::uint64_t seed = 1;
    for (auto& [w, at] : lines) {
        Keys keys = parseKeys(w, 1, at);
        // Taken out before the notes are read, so on a notes line the repeat covers the whole
        // phrase and not single notes.
        const auto starts = repeats(keys, at);
        std::vector<Keys> voices;
        if (w[0] == "notes") {
            // seq="C4 E4 G4*2 - C5+E5": one note a step (*k for k steps), - for a rest, + for a chord.
            if (!keys.count("seq") || !keys.count("beat")) throw SourceError(at + ": notes need seq= and beat=");
            // With beat=0.5 and the default legato, the example above puts C4 at 0, E4 at 0.5 and
            // G4 at 1.0 for 0.9 seconds, leaves a rest at 2.0, and plays the chord at 2.5.
            const double beat = toNumber(keys["beat"], at + ": beat");
            const double legato = keys.count("legato") ? toNumber(keys["legato"], at + ": legato") : 0.9;
            const double begin = keys.count("at") ? toNumber(keys["at"], at + ": at") : 0.0;
            const std::string seq = keys["seq"];
            const std::string voice = keys.count("voice") ? keys["voice"] : "tone";
            if (voice != "tone" && voice != "pluck") throw SourceError(at + ": voice is tone or pluck");
            // The keys left over, such as amp or lowpass, are copied to every note below.
            for (const char* k : {"seq", "beat", "legato", "at", "voice"}) keys.erase(k);
            double t = begin;
            std::istringstream notes(seq);
            std::string token;
            while (notes >> token) {
                double steps = 1;
                // The length is cut off before the rest test, so -*2 is a rest of two steps.
                const size_t star = token.find('*');
                if (star != std::string::npos) {
                    steps = toNumber(token.substr(star + 1), at + ": note length");
                    token = token.substr(0, star);
                }
                if (token != "-") {
                    for (const auto& note : splitOn(token, '+')) {
                        Keys k = keys;
                        k["note"] = note;
                        k["at"] = std::to_string(t);
                        if (!k.count("dur")) k["dur"] = std::to_string(beat * steps * legato);
                        k["source"] = voice;
                        voices.push_back(k);
                    }
                }
                t += beat * steps;
            }
        } else {
            keys["source"] = w[0];
            voices.push_back(keys);
        }
        for (auto& v : voices) {
            const std::string source = v["source"];
            v.erase("source");
            const Event base = makeEvent(source, v, length, at);
            // Each repeat starts from a copy of the checked event, with its filters still unused.
            for (const auto& [offset, loud] : starts) {
                Event e = base;
                e.at += offset;
                e.amp *= loud;
                e.seed = base.seed * 7919 + seed++;
                renderEvent(e, mix, audio.rate);
            }
        }
    }
    // From here the order matters: the tail is folded or faded before it is cut off, and the peak
    // is measured only on what remains.
    const size_t total = static_cast<size_t>(std::llround(length * audio.rate));
    if (loop) {
        // What rings past the end continues at the start, so the loop has no seam.
        for (size_t i = total; i < mix.size(); ++i) mix[i % total] += mix[i];
    } else {
        // A short fade, so a cut tail does not click.
        const size_t fade = std::min<size_t>(total, static_cast<size_t>(audio.rate / 200));
        // Covers the last 5 ms, 220 samples at 44100 Hz, and brings the final sample to exactly 0.
        // A loop skips this, since the dip would be heard at every turn.
        for (size_t i = 0; i < fade; ++i) mix[total - 1 - i] *= static_cast<double>(i) / fade;
    }
    mix.resize(total);
    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    if (loudest < 1e-6) throw SourceError(where + ": the recipe makes only silence");
    audio.samples.resize(total);
    // The loudest sample always ends at peak, so amp only sets how loud events are against each
    // other; in a recipe with one event it changes nothing. With loudest 2.4 and peak 0.9, a
    // sample of 1.2 becomes 0.45.
    for (size_t i = 0; i < total; ++i) audio.samples[i] = static_cast<float>(mix[i] / loudest * peak);
    return audio;
}

std::string wavBytes(const Audio& audio) {
    const std::uint32_t dataSize = static_cast<std::uint32_t>(audio.samples.size() * 2);
    std::string out;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](std::uint16_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8); };
    out += "RIFF";
    // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    u32(36 + dataSize);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(audio.rate));
    u32(static_cast<std::uint32_t>(audio.rate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(dataSize);
    for (float s : audio.samples) {
        // Clamped before scaling, so the result fits 16 bits; -1 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(v));
    }
    return out;
}

// Walks the chunks and returns at the first data chunk, skipping those it does not know. The
// format chunk must come before it. Of several channels only the first is kept.
Audio readWav(const std::string& bytes, const std::string& where) {
    // The casts to unsigned char stop bytes of 0x80 and above from being widened as negative
    // numbers and spoiling the higher bits.
    auto u16 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8); };
    auto u32 = [&](size_t i) { return static_cast<size_t>(u16(i)) | static_cast<size_t>(u16(i + 2)) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw SourceError(where + ": not a WAV file");
    Audio audio;
    unsigned channels = 0, bits = 0;
    size_t i = 12;
    while (i + 8 <= bytes.size()) {
        const std::string id = bytes.substr(i, 4);
        size_t size = u32(i + 4);
        i += 8;
        if (id == "fmt " && i + 16 <= bytes.size()) {
            if (u16(i) != 1) throw SourceError(where + ": only PCM WAV is read");
            channels = u16(i + 2);
            audio.rate = static_cast<int>(u32(i + 4));
            bits = u16(i + 14);
        } else if (id == "data") {
            if (channels == 0 || bits != 16) throw SourceError(where + ": only 16-bit PCM WAV is read");
            size = std::min(size, bytes.size() - i);  // a streamed WAV may state a larger size
            // Steps by whole frames, 2 bytes per channel: stereo advances 4 bytes and reads the
            // first 2. An incomplete frame at the end is dropped.
            for (size_t s = 0; s + 2 * channels <= size; s += 2 * channels)
                audio.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(i + s))) / 32768.0f);
            return audio;
        }
        // Chunks start at even positions, so one of odd size is followed by a padding byte that
        // its size does not count.
        i += size + (size & 1);
    }
    throw SourceError(where + ": the WAV file holds no samples");
}

// Without lame the file gets WAV data whatever its extension. With it, both .mp3 and .m4a names
// get an MP3 stream, and all other names still get WAV.
void saveSound(const Audio& audio, const fs::path& path, const Tools& tools, const fs::path& scratch) {
    const std::string ext = lower(path.extension().string());
    const bool mp3 = ext == ".mp3" || ext == ".m4a";
    if (!mp3 || tools.lame.empty()) {
        writeFileAtomic(path, wavBytes(audio));
        return;
    }
    fs::create_directories(scratch);
    const fs::path wav = scratch / "sound.wav", encoded = scratch / "sound.mp3";
    writeFileAtomic(wav, wavBytes(audio));
    std::string output;
    const int status = runProgram({tools.lame, "--quiet", "--noreplaygain", "-m", "m", "-b", std::to_string(audio.bitrate),
                                   wav.string(), encoded.string()},
                                  output);
    if (status != 0) throw SourceError("lame failed (status " + std::to_string(status) + "): " + trim(output));
    fs::create_directories(path.parent_path());
    // lame writes to the scratch folder first, so a failed run leaves an existing file at path as
    // it was. A rename does not cross file systems, so scratch and path must be on the same one.
    fs::rename(encoded, path);
    fs::remove(wav);
}

// Has no fallback for a missing espeak-ng, unlike saveSound with lame: any status other than 0
// throws.
Audio speak(const std::string& text, const Params& params, const Tools& tools, const fs::path& scratch) {
    auto param = [&](const char* key, const char* fallback) {
        const auto found = params.find(key);
        return found == params.end() ? std::string(fallback) : found->second;
    };
    const std::string voice = param("voice", "en-us+f3"), speed = param("speed", "150"), pitch = param("pitch", "60");
    static const std::regex voiceName(R"([A-Za-z0-9_+-]{1,40})"), digits(R"(\d{1,3})");
    if (!std::regex_match(voice, voiceName)) throw SourceError("voice '" + voice + "' is not an espeak-ng voice name");
    if (!std::regex_match(speed, digits) || !std::regex_match(pitch, digits))
        throw SourceError("speed and pitch are whole numbers");
    fs::create_directories(scratch);
    const fs::path words = scratch / "words.txt", wav = scratch / "voice.wav";
    // The text reaches the program through a file, so none of it is read as a command-line option.
    writeFileAtomic(words, text);
    std::string output;
    const int status = runProgram({tools.espeak, "-v", voice, "-s", speed, "-p", pitch, "-a", "180", "-w", wav.string(),
                                   "-f", words.string()},
                                  output);
    if (status != 0) throw SourceError("espeak-ng failed (status " + std::to_string(status) + "): " + trim(output));
    Audio audio = readWav(readFile(wav), "espeak-ng output");
    fs::remove(words);
    fs::remove(wav);
    // Trim the silence around the words, keeping a breath at each end, and even out the level.
    size_t first = 0, last = audio.samples.size();
    while (first < last && std::abs(audio.samples[first]) < 0.01f) ++first;
    while (last > first && std::abs(audio.samples[last - 1]) < 0.01f) --last;
    // Also guards the scaling below: once past this check, at least one sample is 0.01 or louder,
    // so loudest is not zero.
    if (first >= last) throw SourceError("espeak-ng spoke nothing");
    const size_t pad = static_cast<size_t>(audio.rate / 30);
    // The indexes are unsigned, so the start is compared before subtracting; otherwise it would
    // wrap round to a huge number. The pad is a thirtieth of a second, 735 samples at 22050 Hz.
    first = first > pad ? first - pad : 0;
    last = std::min(audio.samples.size(), last + pad);
    std::vector<float> kept(audio.samples.begin() + static_cast<long>(first), audio.samples.begin() + static_cast<long>(last));
    float loudest = 0;
    for (float s : kept) loudest = std::max(loudest, std::abs(s));
    for (float& s : kept) s = s / loudest * 0.9f;
    audio.samples = std::move(kept);
    // Used by saveSound when it encodes the speech as MP3.
    audio.bitrate = 64;
    return audio;
}

}  // namespace assetgen
