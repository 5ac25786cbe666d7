#pragma once
// The indexed-colour raster with its text-cell overlay. Pure drawing state and operations: no
// clock, no backend. Services wraps it, charges the emulated costs and notifies the backend.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/palette.h"
#include "services/types.h"

namespace svc {

// Optional arc of drawCircle: angles in radians, counter-clockwise from 3 o'clock as seen on screen.
struct Arc {
    double start;
    double end;
};

class Screen {
public:
    Screen();  // starts in LowRes256, cleared

    // --- display ---
    void setScreenMode(ScreenMode mode);  // clears, default palette, cursor (1,1), text colour 15
    void clearScreen();                   // colour 0 everywhere, cursor (1,1)
    void setTextColor(double colour);
    void locateText(double row, double column);  // 1-based
    // Text reaching the right edge continues on the next row; a line end on the bottom row scrolls
    // the text area when the next character comes. Cells drawn and scrolls count in lastWork().
    void printText(const std::string& text, PrintEnd ending);
    void printNumber(float value, PrintEnd ending);
    void printNumber(int32_t value, PrintEnd ending);

    // --- graphics: reals are rounded to the nearest pixel, ties to even; all clipped ---
    void setPixel(double x, double y, double colour);
    int readPixel(double x, double y) const;  // 0 for a point off the screen
    void drawLine(double x1, double y1, double x2, double y2, double colour);
    void drawBox(double x1, double y1, double x2, double y2, double colour);
    void fillBox(double x1, double y1, double x2, double y2, double colour);
    void drawCircle(double cx, double cy, double radius, double colour, std::optional<Arc> arc = {},
                    std::optional<double> aspect = {});
    void floodFill(double x, double y, double paint, std::optional<double> border = {});
    // Throw ServiceError when the rectangle / the placed sprite leaves the screen.
    SpriteImage captureSprite(double x1, double y1, double x2, double y2) const;
    void blitSprite(double x, double y, const SpriteImage& sprite, PutAction action);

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
