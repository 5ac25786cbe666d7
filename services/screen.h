#pragma once
// The indexed-colour raster with its text-cell overlay. Pure drawing state and operations: no
// clock, no backend. Services wraps it, charges the emulated costs and notifies the backend.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/drawing_calls.h"
#include "services/palette.h"
#include "services/types.h"

namespace svc {

class Screen {
public:
    Screen();  // starts in LowRes256, cleared

    // The drawing calls (services/drawing_calls.h).
#define SVC_SCREEN_CALL(result, name, parameters, arguments, baseCost, qualifier) result name parameters qualifier;
    SVC_DRAWING_CALLS(SVC_SCREEN_CALL)
#undef SVC_SCREEN_CALL

    // --- state, for backends, snapshots and tests ---
    ScreenMode mode() const { return mode_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int cellHeight() const { return cellHeight_; }
    int textRows() const { return 25; }
    int textColumns() const { return width_ / 8; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Palette& palette() const { return *palette_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int textColor() const { return textColor_; }
    bool scrollPending() const { return scrollPending_; }  // the next character scrolls first
    // Bumped by every change of a pixel, the mode or the palette; a call that writes the pixels a
    // pixel already has (a prompt printed again) leaves it alone, so a backend can tell at a glance
    // whether anything is new to show. (A call that scrolls text and prints the same line again
    // moves it all the same; a backend that must know compares the pixels.)
    uint64_t generation() const { return generation_; }

    // Work done since the last resetWork (Services resets before each call), for the emulated clock.
    struct Work {
        long pixelsWritten = 0;
        long pixelsRead = 0;
        long cells = 0;
        long scrolls = 0;
    };
    const Work& lastWork() const { return work_; }
    void resetWork() const { work_ = Work{}; }

private:
    // ... implementation detail members are free to change
    ScreenMode mode_ = ScreenMode::LowRes256;
    int width_ = 320;
    int height_ = 200;
    int cellHeight_ = 8;
    std::vector<uint8_t> pixels_;
    const Palette* palette_ = nullptr;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int textColor_ = 15;
    bool scrollPending_ = false;  // a line end on the bottom row: scroll before the next character
    uint64_t generation_ = 0;
    bool changed_ = false;  // a pixel changed during the current call
    mutable Work work_;

    void store(uint8_t& pixel, uint8_t c) {
        changed_ = changed_ || pixel != c;
        pixel = c;
    }
    void commitChanges() {
        if (changed_) ++generation_;
        changed_ = false;
    }

    void putChar(unsigned char ch);
    void newLine();
    void scrollUp();
    uint8_t colourIndex(double colour) const;  // rounds to int16, ties to even; mod 256 / mod 16
    void plot(int x, int y, uint8_t c);        // clipped write
};

}  // namespace svc
