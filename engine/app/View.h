#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// The window the game draws into: its frame size in pixels and the design space mapped onto it.
// The only policy is exact fit: the design rectangle covers the whole frame, x and y scaled apart.
class View {
public:
    explicit View(std::string title, Size frame = {768, 1024}) : title_(std::move(title)), frame_(frame) {}

    const std::string& title() const { return title_; }
    Size frameSize() const { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }
    // Before a design size is set, the design size is the frame size.
    Size designSize() const { return hasDesign_ ? design_ : frame_; }
    void setDesignResolutionExactFit(Size design) { design_ = design; hasDesign_ = true; }
    float scaleX() const { return frame_.width / designSize().width; }
    float scaleY() const { return frame_.height / designSize().height; }

    // Frame pixels (origin top-left, y down) to design units (origin bottom-left, y up), and back.
    Vec2 frameToDesign(Vec2 p) const { return {p.x / scaleX(), designSize().height - p.y / scaleY()}; }
    Vec2 designToFrame(Vec2 p) const { return {p.x * scaleX(), (designSize().height - p.y) * scaleY()}; }

private:
    std::string title_;
    Size frame_;
    Size design_;
    bool hasDesign_ = false;
};

}  // namespace engine
