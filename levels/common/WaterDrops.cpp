/*
 * Keeps two parallel lists, sprites and wet flags, that share one index, so add() must grow both
 * together. The searches go by the flag rather than by the opacity, and the drop added first wins.
 */
#include "levels/common/WaterDrops.h"

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

Sprite* WaterDrops::add(Node& layer, const std::string& picture, Vec2 at) {
    Sprite* drop = named(createSprite(&layer, picture, at), "drop" + std::to_string(sprites_.size()));
    sprites_.push_back(drop);
    wet_.push_back(false);
    drop->setOpacity(0);
    return drop;
}

namespace {
constexpr int kFadeTag = 0x3d0f;  // the fade of fadeAllDry, apart from the level's drip
}  // namespace

// The pending fade is stopped before the opacity is set; otherwise it would go on to hide a drop
// just wetted.
void WaterDrops::setWet(int i, bool wet) {
    wet_[size_t(i)] = wet;
    sprites_[size_t(i)]->stopActionByTag(kFadeTag);
    sprites_[size_t(i)]->setOpacity(wet ? 255 : 0);
}

// The flags turn dry before the wait begins, so a drop still visible is already skipped by
// firstWetIn() and can be wetted again.
void WaterDrops::fadeAllDry(float wait, float fade) {
    for (int i = 0; i < count(); ++i) {
        wet_[size_t(i)] = false;
        Sprite* drop = sprites_[size_t(i)];
        drop->stopActionByTag(kFadeTag);
        auto fading = Sequence::create(DelayTime::create(wait), FadeOut::create(fade));
        fading->setTag(kFadeTag);
        drop->runAction(std::move(fading));
    }
}

void WaterDrops::setAllWet(bool wet) {
    for (int i = 0; i < count(); ++i) setWet(i, wet);
}

int WaterDrops::firstWetIn(const Rect& box) const {
    for (int i = 0; i < count(); ++i)
        if (wet(i) && box.contains(sprite(i)->position())) return i;
    return -1;
}

int WaterDrops::firstDryIn(const Rect& box) const {
    for (int i = 0; i < count(); ++i)
        if (!wet(i) && box.contains(sprite(i)->position())) return i;
    return -1;
}

// Tests the whole picture against the box, so a drop whose position lies outside can still match.
int WaterDrops::firstDryMeeting(const Rect& box) const {
    for (int i = 0; i < count(); ++i)
        if (!wet(i) && sprite(i)->boundingBox().intersects(box)) return i;
    return -1;
}
