#pragma once
// Rub-to-clear: the mechanic most grooming steps share. A snapshot of an area's current look is
// drawn into a window-size render texture (rubCanvas) laid over the real nodes; every drag stamps a
// brush picture into it with an erasing blend, so the new look below (revealLayer and the plain
// character) shows through along the stroke. Progress is a list of target points (dummyPoints)
// struck off when the tool's hit box (brushMarker) covers them; the step is done when few are left.
//
// A level owns one RubToClear, describes itself with one Config literal, attaches it to its layer,
// and calls, in its touch handlers: touchBegan, then per drag touchMoved + MaskAction (+ rubSound),
// and complete() when MaskAction reports the threshold reached.
//
// The promise of the snapshot: nothing changes on screen when it is taken. So the look drawn into
// the canvas starts with what lies under the whole of the new look's picture (the level's
// background), not only the character: a foam or mask picture reaching past the character's outline
// stays hidden until the tool gets there.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class LevelScene;
namespace engine {
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

// How the stamps of one drag event are laid.
enum class RubStamps {
    Spaced,     // one per design unit of travel, along the stroke
    OnTheSpot,  // as many, all at the finger (plus the tool's offset)
};

// How many points one drag event may strike off.
enum class RubStrike {
    FirstInside,  // the first point (in fill order) inside the hit box
    EveryInside,  // every point inside the hit box
};

// One stamp of `picture` that wipes `canvas` under it in proportion to its alpha, centred at `at`
// (a stamp has no parent, so layer coordinates are canvas pixels), turned and scaled. Call between
// the canvas's begin() and end().
void EraseStamp(engine::RenderTexture& canvas, const std::string& picture, engine::Vec2 at, float rotation,
                float scale = 1);

class RubToClear {
public:
    // Everything that tells one level's use of the mechanic from another's; a level's row is one
    // designated-initialiser literal, e.g. {.stampPicture = "Paint_brush21.png", .stampScale = 1.5f}.
    struct Config {
        const char* stampPicture = "Paint_brush2.png";
        float stampScale = 1;
        // Each stamp turned by (R mod 211) + 150 degrees, R a fresh engine random number.
        bool randomRotation = true;
        RubStamps stamps = RubStamps::Spaced;
        RubStrike strike = RubStrike::FirstInside;
        // The step completes when a strike leaves this many points or fewer.
        int threshold = 3;
        // The canvas's pixel grid starts at the layer's origin: it is centred at half its size.
        engine::Size canvasSize{768, 1024};
        int canvasZ = 0;
        // The hit box's picture and scale; its size, scaled, is the box's size.
        const char* markerPicture = "Paint_brush2.png";
        float markerScale = 1;
        // The marker jumps to every stamp's point (so the box tests the last stamp, not the finger).
        bool markerFollowsStamps = false;
        // The marker's z-order: under the background, where it is never seen.
        int markerZ = -100;
    };

    explicit RubToClear(Config config) : config_(config) {}

    // Builds the canvas and the marker on the level layer. Call after the character nodes and the
    // revealLayer have been added, so that the canvas covers them.
    void attach(LevelScene& layer);

    // ---- state the level reads and sets
    std::vector<engine::Vec2> dummyPoints;
    engine::RenderTexture* rubCanvas = nullptr;
    // The new look under the canvas; the level makes it and hands it over.
    engine::Sprite* revealLayer = nullptr;
    engine::Sprite* brushMarker = nullptr;
    // The tool in the player's hand (its meaning is the level's; 0 = none).
    int activeTool = 0;
    // True at creation and after every completion: the next pick of a rub tool takes a snapshot.
    bool snapshotDue = true;
    engine::Vec2 previousPoint, currentPoint;
    // The rub-sound guard and the handle of the sound the level keeps (rub, or a looped one).
    bool soundGuard = false;
    int soundHandle = 0;

    // Called at every stamp (levels hide their pointing hand there) and every strike.
    std::function<void()> onStamp;
    std::function<void(engine::Vec2)> onStrike;

    // ---- operations
    // The fill: empties dummyPoints and appends the level's points in their order.
    void addDummyPoint(std::span<const engine::Vec2> points);
    // The snapshot: fills the points, then draws `look` (in order: the background, the character,
    // what lies on it now) into the canvas, with the layer's screen-fit squeeze lifted while it draws
    // (nodes draw through their parents' transforms), so the canvas shows them as they are on screen.
    void visitCharacter(std::span<const engine::Vec2> points, std::span<engine::Node* const> look);
    // Touch-down: the stroke starts here.
    void touchBegan(engine::Vec2 touch) { previousPoint = touch; }
    // Drag: the stroke's new end, and the hit box at the touch plus the tool's marker offset.
    void touchMoved(engine::Vec2 touch, engine::Vec2 markerOffset);
    // Stamps the stroke from the previous to the current point (each stamp at + stampOffset),
    // strikes off what the hit box covers, and says whether this event completed the step. A
    // stroke longer than any screen (a broken touch) stamps only where it can reach the canvas.
    bool MaskAction(engine::Vec2 stampOffset);
    // Strikes off what `box` covers, by the Config's rule, without stamping: a tool that only
    // touches the points (a lemon rubbed over them) rather than erasing. True when one went.
    bool strikeIn(const engine::Rect& box);
    // The common completion: no points left, the canvas transparent, a snapshot due, no tool in
    // hand. Returns the tool that finished.
    int complete();

    // The rub sound: one shot unless the guard is set; the guard clears `guard` seconds later.
    void rubSound(const std::string& file, float guard);
    // Stops the kept sound.
    void stopSound();

    const Config& config() const { return config_; }

private:
    void stamp(engine::Vec2 at);
    // The stamps of a stroke longer than any screen, from `from` to `to` (offset included).
    void stampLongStroke(engine::Vec2 from, engine::Vec2 to, double d);

    Config config_;
    LevelScene* layer_ = nullptr;
};
