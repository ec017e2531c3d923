#pragma once
// The bride's layered look, shared by every scene that shows her as the makeup level left her: the
// makeup level's two scenes, the bride's dress-up and the photo studio. Thirteen pictures stacked
// in one layer, later rows drawn over earlier ones, each picked by a look slot of MaintainedItem:
//
//   BrideLook look = BuildBrideLook(head, kMyLook);   // kMyLook: one BrideRow per row, in row order
//   look[BrideLook::kLips]->...                        // every row is a named sprite of `head`
//
// A scene describes its bride with one table (picture format, slot, position, when it shows); the
// rows are the same everywhere, only the places and the base picture differ between scenes. The
// lips row wears the lips the player painted, saved as "FinalLip.png" in the writable folder, and
// shows nothing while none have been saved.
#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/graphics/Texture.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// When a row is shown: always, or only once its slot holds a choice (not 0).
enum class RowShown { Always, IfChosen };

// One row of the look. `picture` is a printf format with one %d for the item when `slot` is set
// (1 to 49), or a plain file name when `slot` is 0.
struct BrideRow {
    const char* picture;
    int slot;
    engine::Vec2 at;
    RowShown shown;
};

struct BrideLook {
    // The rows in drawing order, as the look slots name them.
    enum Row {
        kWhitePart,  // the whites of the eyes
        kLens,       // makeup 1, slot 11: the eyes' colour, seen through the face
        kCharacter,  // the bride herself
        kShadow,     // makeup 3, slot 13
        kLiner,      // makeup 2, slot 12
        kLips,       // makeup 5, slot 15, then the painted lips
        kBlush,      // makeup 4, slot 14
        kNecklace,   // adornment 5, slot 25
        kVeil,       // adornment 1, slot 21
        kEarrings,   // adornment 3, slot 23
        kBindi,      // adornment 2, slot 22
        kNoseRing,   // adornment 4, slot 24
        kTikka,      // adornment 6, slot 26
        kRows
    };
    std::array<engine::Sprite*, kRows> rows{};
    engine::Sprite* operator[](Row row) const { return rows[row]; }
};
using BrideLookTable = std::array<BrideRow, BrideLook::kRows>;

// The saved lips' file in the writable folder.
inline constexpr const char* kFinalLipFile = "FinalLip.png";

// The item a slot gives a picture: its value, or 1 while it holds 0 (nothing chosen yet).
int LookItem(int slot);
// The row's picture for the slots as they stand ("MOUse13.png", "ShringarCharacter.png").
std::string LookPicture(const BrideRow& row);
// The node name of each row ("lens", "lips", "veil", ...), for the dump and the tests.
const char* LookRowName(BrideLook::Row row);

// Builds the rows into `layer` (each at scale 1, local z 0, in row order) and names them. With
// `wearSavedLips` the lips row then wears the saved lips at once; without, it keeps the slot's
// lipstick picture for the caller to draw (then call WearSavedLips).
BrideLook BuildBrideLook(engine::Node* layer, const BrideLookTable& table, bool wearSavedLips = true);

// Whether lips have been saved (the file exists in the writable folder).
bool HasSavedLips();
// The lips row shows the saved lips (read afresh; its picture is then "FinalLip.png"), or nothing
// while none were saved. Returns whether it shows them (a damaged file shows nothing and is
// reported missing like any damaged picture).
bool WearSavedLips(engine::Sprite* lips);
