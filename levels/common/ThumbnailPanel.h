#pragma once
// The dress-up levels' item panel: a column of thumbnail buttons in a vertical scroll view that
// waits off the right edge, shows itself once (scrolls down, slides in, scrolls back up) and from
// then on takes choices; a category change slides it out, swaps the thumbnails and slides it back.
// While it is showing itself or swapping it is not ready, and a level ignores its taps.
//
//   auto* panel = ThumbnailPanel::create(this, kPanelConfig, z, [](int n) { return thumb(1, n); },
//                                        [this](Button* b, Button::TouchEventType t) { SelectItem(b, t); });
//   panel->startOpeningShow(backdrop);      // the backdrop (optional) slides in with it
//   ... panel->swap([](int n) { return thumb(k, n); }, 0.8f);   if (panel->ready()) ...
//
// Item n (1 to `items`) sits at firstItem + (n - 1) x itemStep inside the panel. A level that runs
// no opening show (the photo studio's panels take choices at once) turns touch on itself.
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

class ThumbnailPanel : public engine::ScrollView {
public:
    struct Config {
        Direction direction = Direction::Vertical;  // a column, or a row (the groom's hairstyles)
        engine::Vec2 start;        // where it waits, off the right edge
        float slide = 300;         // how far it slides in to the left
        engine::Size size;         // the visible window
        engine::Size inner;        // the scrolled column
        engine::Size buttonSize;
        float itemScale = 1;
        int items = 10;
        int firstTag = 1;          // item n's tag is firstTag + n - 1 (the photo studio's start at 11)
        engine::Vec2 firstItem;
        engine::Vec2 itemStep;
        const char* entrySound = nullptr;  // played as it slides in (and out), or none
        // The opening show: wait, scroll down, pause, slide in, scroll up, settle.
        float showWait = 1, showScrollDown = 0.5f, showPause = 1, showSlide = 1, showScrollUp = 2, showSettle = 2;
        // A swap: slide out, scroll to the top (pictures change), pause, slide in.
        float swapSlide = 0.3f, swapScroll = 0.1f, swapPause = 0.1f;
    };
    using Pictures = std::function<std::string(int n)>;

    // Builds the panel as a child of `parent` at z, named "itempanel", its buttons "item1" ... and
    // tagged firstTag ...; touch stays off until the opening show ends.
    static ThumbnailPanel* create(engine::Node* parent, const Config& config, int z, const Pictures& pictures,
                                  engine::Button::Callback onItem);

    // Scrolls down, slides in (with `alongside`, if given, which moves as far in the same time, as
    // the entry sound plays), scrolls back up, then takes choices.
    void startOpeningShow(engine::Node* alongside = nullptr);
    // Slides out, gives every button its new picture at `scale`, slides back; not ready meanwhile.
    void swap(const Pictures& pictures, float scale);
    bool ready() const { return ready_; }
    engine::Button* item(int n) const;

    const char* kind() const override { return "ThumbnailPanel"; }

private:
    void setPictures(const Pictures& pictures, float scale);
    void playEntry() const;

    Config config_;
    bool ready_ = false;
};
