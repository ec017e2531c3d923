/*
 * Plays random input against the game and leaves a trail that lets a failure be repeated. The run
 * goes round the title, the map and the levels, playing a batch of events at each; a new session
 * starts at each title turn and whenever the game has ended. All choices come from one seeded
 * generator, so adding or reordering a draw changes every run after that point. Each action is
 * noted before it is carried out, and the notes sit in a global ring of lines that the handlers
 * for crashes, hangs and sanitizer stops print.
 */
#include "platform/headless/Monkey.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "app/Navigation.h"
#include "engine/scene/Node.h"
#include "game/LevelRegistry.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

// Weak, so the program links without a sanitizer runtime; the address is then null, which is why
// installHandlers() tests it before the call.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

using engine::Node;
using engine::Vec2;

namespace velmora {

namespace {

// ---- what a failing run prints; kept in fixed buffers so a signal handler can write it
constexpr int kTrail = 40;
// Longer notes are cut to fit, with the closing zero included.
constexpr size_t kLine = 200;
// A global, because a signal handler gets no argument through which it could reach the Monkey.
struct Trail {
    char lines[kTrail][kLine];
    long written = 0;  // lines ever written
    long event = 0;    // the event being played
    long events = 0;
    uint32_t seed = 0;
} trail;

// Uses write() on standard error, since streams and stdio must not be used in a signal handler. It
// goes on after a partial write and gives up on an error.
void say(const char* text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = ::write(2, text, n);
        if (w <= 0) return;
        text += w;
        n -= size_t(w);
    }
}

// Fills the digits from the end of the buffer backwards, without allocating. The loop body runs
// once before its test, so 0 prints as "0"; 23 places are enough for the 20 digits of a 64-bit
// number.
void sayNumber(unsigned long v) {
    char digits[24];
    int i = 23;
    digits[i] = '\0';
    do digits[--i] = char('0' + v % 10), v /= 10;
    while (v && i > 0);
    say(digits + i);
}

void printTrail(const char* why) {
    say("\nmonkey: ");
    say(why);
    say(" at event ");
    sayNumber((unsigned long)trail.event);
    say(" of ");
    sayNumber((unsigned long)trail.events);
    say("; seed ");
    sayNumber(trail.seed);
    say(" (replay: velmora --headless --monkey ");
    sayNumber((unsigned long)trail.events);
    say(" --seed ");
    sayNumber(trail.seed);
    say(")\nmonkey: the last events, oldest first:\n");
    // The ring holds the last 40 lines. After 45 notes this prints numbers 5 to 44, found in slots
    // 5 to 39 and then 0 to 4.
    long first = std::max(0L, trail.written - kTrail);
    for (long i = first; i < trail.written; ++i) {
        say("  ");
        say(trail.lines[i % kTrail]);
        say("\n");
    }
}

void onHang(int) {
    printTrail("an event took too long (a hang)");
    // Leaves without running destructors or exit handlers, which could block on whatever the hung
    // event holds. Status 3 marks a hang.
    _exit(3);
}

#ifndef VELMORA_ASAN
void onCrash(int sig) {
    printTrail(strsignal(sig));
    // The default action must be back before the signal is raised again, or this handler would be
    // entered once more. The process then dies of the original signal, and its parent sees the
    // true cause.
    signal(sig, SIG_DFL);
    raise(sig);
}
#endif

void onSanitizerDeath() { printTrail("a sanitizer stopped the run"); }

void installHandlers() {
    signal(SIGALRM, onHang);
#ifndef VELMORA_ASAN
    // Under AddressSanitizer its own handlers report the fault and then call onSanitizerDeath.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, onCrash);
#endif
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(onSanitizerDeath);
}

// Starts a single countdown on the wall clock: 2.5 becomes 2 s and 500000 µs. Zero seconds gives
// an all-zero timer, which cancels a pending one.
void armWatchdog(double seconds) {
    itimerval t{};
    t.it_value.tv_sec = time_t(seconds);
    t.it_value.tv_usec = suseconds_t((seconds - std::floor(seconds)) * 1e6);
    setitimer(ITIMER_REAL, &t, nullptr);
}

// ---- the random choices, from the seed alone
class Dice {
public:
    explicit Dice(uint32_t seed) : gen_(seed) {}
    // Worked out from the raw generator, whose sequence the C++ standard fixes; the library's
    // distributions may differ between implementations. With n of 0 nothing is drawn.
    uint32_t below(uint32_t n) { return n ? gen_() % n : 0; }
    // The upper 24 bits fit a float exactly, so the fraction runs from 0 to just under 1.
    float between(float lo, float hi) { return lo + (hi - lo) * float(gen_() >> 8) / float(1u << 24); }
    bool chance(int percent) { return int(below(100)) < percent; }

private:
    std::mt19937 gen_;
};

class Monkey {
public:
    Monkey(const MonkeyOptions& o, std::ostream& log) : options_(o), log_(log), dice_(o.seed) {}

    MonkeyReport run();

private:
    // The format is argument 2 because the hidden this pointer counts as argument 1.
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void newSession();
    void playEvent();
    // Where the fingers go.
    Vec2 anywhere() { return {dice_.between(-16, 784), dice_.between(-16, 1040)}; }
    Vec2 onSomething();
    Vec2 farOff();
    Vec2 somewhere() { return dice_.chance(60) ? onSomething() : anywhere(); }
    void down(Vec2 p) {
        // Noted before the call, so if the game crashes inside it, this is the last line of the
        // trail. Nine significant digits are enough to give back the same float when read again.
        note("down %.9g %.9g", p.x, p.y);
        session_->down(p);
    }
    void move(Vec2 p) {
        note("move %.9g %.9g", p.x, p.y);
        session_->move(p);
    }
    void up(Vec2 p) {
        note("up %.9g %.9g", p.x, p.y);
        session_->up(p);
    }
    void stroke();

    MonkeyOptions options_;
    std::ostream& log_;
    Dice dice_;
    std::unique_ptr<Session> session_;
    MonkeyReport report_;
    int backgroundFor_ = -1;  // events since the app went to the background; -1: in the foreground
};

void Monkey::note(const char* format, ...) {
    char* line = trail.lines[trail.written % kTrail];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, kLine, format, args);
    va_end(args);
    ++trail.written;
    // Each kept character is mixed in, in order, so runs that note the same lines end with the
    // same fingerprint.
    for (const char* c = line; *c; ++c) report_.fingerprint = (report_.fingerprint ^ uint8_t(*c)) * 1099511628211ull;
}

void Monkey::newSession() {
    SessionOptions so = options_.session;
    so.dataDir.clear();
    // Each session gets its own seed, yet a repeated run gets the same ones: seed 7 gives 7, 8, 9
    // and so on.
    so.seed = options_.seed + uint32_t(report_.sessions);
    so.store.clear();
    // A fresh player, one who got to some level, or one whose store holds a number out of range.
    if (dice_.chance(50)) {
        static const int odd[] = {-3, 0, 22, 1000};
        // Nine times in ten a level from 1 to 21, otherwise one of the odd values.
        int level = dice_.chance(90) ? int(1 + dice_.below(21)) : odd[dice_.below(4)];
        so.store = {{"isFirstTime", true}, {"UnlockLevel", level}, {"NewOpenLevel", level}};
        note("# new session, UnlockLevel %d", level);
    } else {
        note("# new session, a fresh store");
    }
    session_.reset();  // one game at a time
    session_ = std::make_unique<Session>(so);
    ++report_.sessions;
    backgroundFor_ = -1;
}

Vec2 Monkey::onSomething() {
    // A point inside something drawn on screen: buttons, tools, houses.
    std::vector<engine::Rect> boxes;
    // The lambda is handed itself as self so that it can recurse. A hidden node ends the walk for
    // everything below it, while a node without size or scale only adds no box of its own and its
    // children are still visited.
    auto collect = [&](auto&& self, Node& n) -> void {
        if (!n.isVisible()) return;
        engine::Size s = n.contentSize();
        if (s.width > 0 && s.height > 0 && n.scaleX() != 0 && n.scaleY() != 0) {
            engine::Rect box = n.nodeToWorldTransform().apply(engine::Rect(0, 0, s.width, s.height));
            float x0 = std::max(0.0f, box.minX()), y0 = std::max(0.0f, box.minY());
            float x1 = std::min(768.0f, box.maxX()), y1 = std::min(1024.0f, box.maxY());
            // Boxes are first clipped to the 768 x 1024 design area. Those covering 90% of it or
            // more are left out, since a full-screen background would make the choice no better
            // than anywhere().
            if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) < 768.0f * 1024.0f * 0.9f)
                boxes.push_back(engine::Rect(x0, y0, x1 - x0, y1 - y0));
        }
        for (Node* c : n.children()) self(self, *c);
    };
    if (session_->scene()) collect(collect, *session_->scene());
    if (boxes.empty()) return anywhere();
    const engine::Rect& b = boxes[dice_.below(uint32_t(boxes.size()))];
    // Values in braces are evaluated left to right, so x is drawn before y with any compiler; as
    // plain function arguments their order would be open.
    return {dice_.between(b.minX(), b.maxX()), dice_.between(b.minY(), b.maxY())};
}

Vec2 Monkey::farOff() {
    // Values that overflow an integer conversion, infinities, NaN, and points just past the design
    // area's edges. Only one coordinate is replaced, so the other remains an ordinary one.
    static const float far[] = {3e9f, -3e9f, 1e20f, -1e20f, 3.4e38f, std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                769.0f, -0.5f, 1025.0f, 2147483648.0f};
    Vec2 p = anywhere();
    float f = far[dice_.below(std::size(far))];
    if (dice_.chance(50)) p.x = f;
    else p.y = f;
    return p;
}

void Monkey::stroke() {
    // A long rub: a random walk of many small moves, sometimes with one huge jump.
    int moves = 40 + int(dice_.below(200));
    Vec2 p = onSomething();
    note("# a stroke of %d moves", moves);
    down(p);
    // The game can end in the middle of a stroke, so this is tested before each move and again
    // before the finger is lifted.
    for (int i = 0; i < moves && !session_->ended(); ++i) {
        if (dice_.chance(1)) {
            // The jump does not change p, so the walk goes on from where it was; a NaN kept in p
            // would spoil every later point.
            move(farOff());
            continue;
        }
        p = {std::clamp(p.x + dice_.between(-40, 40), -10.0f, 778.0f), std::clamp(p.y + dice_.between(-40, 40), -10.0f, 1034.0f)};
        // These moves enter neither the trail nor the fingerprint; the count noted above stands
        // for them.
        session_->move(p);  // too many to note one by one
    }
    if (!session_->ended()) up(p);
}

void Monkey::playEvent() {
    // Eight events are played in the background, and the ninth turn brings the game back instead
    // of playing one. Input that arrives while the game is away is thus tried as well.
    if (backgroundFor_ >= 0 && ++backgroundFor_ > 8) {
        note("foreground");
        session_->foreground();
        backgroundFor_ = -1;
        return;
    }
    // Each bound below closes a share of the hundred: 18 for a tap anywhere, 22 for a tap on
    // something, 18 for a drag, and so on. Changing one bound also changes the share of the branch
    // after it.
    uint32_t roll = dice_.below(100);
    if (roll < 18) {
        Vec2 p = anywhere();
        note("tap %.9g %.9g", p.x, p.y);
        session_->tap(p);
    } else if (roll < 40) {
        Vec2 p = onSomething();
        note("tap %.9g %.9g", p.x, p.y);
        session_->tap(p);
    } else if (roll < 58) {
        Vec2 a = somewhere(), b = somewhere();
        int n = 1 + int(dice_.below(30));
        note("drag %.9g %.9g %.9g %.9g %d", a.x, a.y, b.x, b.y, n);
        session_->drag(a, b, n);
    } else if (roll < 61) {
        stroke();
    } else if (roll < 67) {
        // Down, move and up are rolled separately, so the game also meets a second press without a
        // release, and moves or releases without a press.
        down(somewhere());
    } else if (roll < 73) {
        move(somewhere());
    } else if (roll < 79) {
        up(somewhere());
    } else if (roll < 82) {
        Vec2 p = farOff();
        switch (dice_.below(3)) {
            case 0: down(p); break;
            case 1: move(p); break;
            default: up(p); break;
        }
    } else if (roll < 93) {
        float s = dice_.between(0, 1.6f);  // the levels' longest pauses are 1.5 s
        note("wait %.9g", s);
        session_->advance(s);
    } else if (roll < 97) {
        note("key back");
        session_->back();
    } else if (roll < 99) {
        note("background");
        session_->background();
        // Going to the background again while already there restarts the count of events.
        backgroundFor_ = 0;
    } else {
        note("foreground");
        session_->foreground();
        backgroundFor_ = -1;
    }
}

MonkeyReport Monkey::run() {
    trail = Trail{};
    trail.seed = options_.seed;
    trail.events = options_.events;
    installHandlers();
    log_ << "monkey: seed " << options_.seed << ", " << options_.events << " events" << std::endl;

    // The targets: the title, the map and levels 1 to 21; a level the launcher cannot start is
    // passed over when its turn comes.
    std::vector<int> targets = {-1, 0};  // -1 the title, 0 the map, n level n
    for (int level = 1; level <= 21; ++level) targets.push_back(level);
    int perVisit = options_.eventsPerVisit;
    if (perVisit <= 0) {
        // Enough for two rounds over what the game has today.
        long visited = 2;
        for (int level = 1; level <= 21; ++level) visited += IsPlayable(level);
        // With all 21 levels playable visited is 23, so 10000 events give 10000 / 46 = 217 a
        // visit. A run of 1000 would give 21 and is raised to 30; one of 100000 is held at 250.
        perVisit = int(std::clamp(options_.events / (2 * visited), 30L, 250L));
    }

    for (size_t visit = 0; report_.events < options_.events; ++visit) {
        int target = targets[visit % targets.size()];
        // The title has no launcher call of its own: a new session stands for that turn. The other
        // two tests make sure that the map and the levels have a running game.
        if (target == -1 || !session_ || session_->ended()) newSession();
        if (target == 0) {
            note("# the map");
            ShowLevelMap();
            session_->frames(1);
        } else if (target > 0) {
            // Skipping uses up no events, but the title and map turns do, so the loop ends even if
            // no level can be played.
            if (!IsPlayable(target)) continue;  // not in the game yet
            note("# level %d through the launcher", target);
            // Only a launch that succeeds is reported; the visit's events are played either way.
            if (LaunchLevel(target)) report_.levels.insert(target);
            session_->frames(1);
        }
        for (int i = 0; i < perVisit && report_.events < options_.events; ++i) {
            if (session_->ended()) newSession();
            // Set before the event is played, so a handler reports the event that failed and not
            // the one before.
            trail.event = ++report_.events;
            // Covers the event and the drawing after it. It is cancelled below, so opening a new
            // session between events is not timed as a hang.
            armWatchdog(options_.hangSeconds);
            auto start = std::chrono::steady_clock::now();
            playEvent();
            if (report_.events % 10 == 0) session_->frame();  // draw now and then: pictures of any state
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            armWatchdog(0);
            report_.slowestEventSeconds = std::max(report_.slowestEventSeconds, took);
            // A screen is known by the kind of its scene's first child; a scene without children
            // adds nothing.
            if (session_->scene() && !session_->scene()->children().empty())
                report_.screens.insert(session_->scene()->children().front()->kind());
        }
    }
    session_.reset();

    log_ << "monkey: " << report_.events << " events in " << report_.sessions << " sessions, slowest "
         << report_.slowestEventSeconds << " s\nmonkey: screens:";
    for (auto& s : report_.screens) log_ << ' ' << s;
    log_ << "\nmonkey: levels started:";
    for (int l : report_.levels) log_ << ' ' << l;
    log_ << std::endl;
    return report_;
}

}  // namespace

// Each call has its own Monkey, but the trail and the signal handlers belong to the process, so
// two runs must not overlap.
MonkeyReport runMonkey(const MonkeyOptions& options, std::ostream& log) { return Monkey(options, log).run(); }

}  // namespace velmora
