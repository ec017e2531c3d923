/*
 * Turns a table of rows into a stack of named sprites, reading the item numbers from the global
 * look slots at the moment of building; later slot changes do not reach the sprites by themselves.
 * The lips row is the exception: its slot picture can be replaced by a file from the writable
 * folder.
 */
#include "levels/studio/BrideLook.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Globals.h"
#include "engine/app/Engine.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int LookItem(int slot) {
    // Slot 0 and slots outside the array answer 1 without touching MaintainedItem.
    if (slot <= 0 || slot >= kLookSlots) return 1;
    return MaintainedItem[slot] == 0 ? 1 : MaintainedItem[slot];
}

std::string LookPicture(const BrideRow& row) {
    // A slotless row's name is returned as it is and never goes through snprintf as a format.
    if (row.slot == 0) return row.picture;
    char name[64];
    std::snprintf(name, sizeof name, row.picture, LookItem(row.slot));
    return name;
}

const char* LookRowName(BrideLook::Row row) {
    // Indexed by Row, so the names must keep the order of that enum.
    static constexpr const char* kNames[BrideLook::kRows] = {
        "whitepart", "lens", "character", "shadow", "liner", "lips", "blush",
        "necklace", "veil", "earrings", "bindi", "nosering", "tikka",
    };
    return kNames[row];
}

BrideLook BuildBrideLook(Node* layer, const BrideLookTable& table, bool wearSavedLips) {
    BrideLook look;
    for (int r = 0; r < BrideLook::kRows; ++r) {
        const BrideRow& row = table[r];
        Sprite* sprite = layer->addChild(Sprite::create(LookPicture(row)));
        sprite->setName(LookRowName(BrideLook::Row(r)));
        sprite->setPosition(row.at);
        // The bound is tested before the slot is read. A row without a slot counts as chosen, so
        // IfChosen cannot hide it.
        const bool chosen = row.slot == 0 || (row.slot < kLookSlots && MaintainedItem[row.slot] != 0);
        sprite->setVisible(row.shown == RowShown::Always || chosen);
        look.rows[r] = sprite;
    }
    if (wearSavedLips) WearSavedLips(look[BrideLook::kLips]);
    return look;
}

namespace {
std::filesystem::path savedLipsFile() {
    Engine* engine = Engine::current();
    return engine ? engine->files().writableFolder() / kFinalLipFile : std::filesystem::path();
}
}  // namespace

bool HasSavedLips() {
    std::error_code error;
    const std::filesystem::path file = savedLipsFile();
    // With the error_code overload a failed lookup counts as no saved lips instead of throwing.
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

bool WearSavedLips(Sprite* lips) {
    if (!HasSavedLips()) {
        lips->setTexture(Texture::makeEmpty());
        return false;
    }
    // Read afresh: the file is rewritten each time the player leaves the makeup by its next arrow.
    TextureCache::current().forgetFile(savedLipsFile());
    lips->setPicture(kFinalLipFile);
    // An existing file that cannot be decoded leaves an empty texture, so this can be false even
    // after HasSavedLips() said true.
    return !lips->texture()->empty();
}
