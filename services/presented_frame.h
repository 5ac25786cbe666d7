#pragma once
// What a live display (window, browser) shows, so that a frame that looks like the one shown is
// not drawn again.
#include <cstdint>
#include <vector>

#include "services/screen.h"

namespace svc {

// A rectangle of a frame, in pixels.
struct FrameArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width == 0 || height == 0; }
    bool operator==(const FrameArea&) const = default;
};

// The smallest rectangle that holds every pixel where two frames of `width` pixels a row differ
// (so that a display redraws only that); the whole frame when their sizes differ, empty when they
// are the same.
FrameArea changedArea(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width);

class PresentedFrame {
public:
    // `screen` has just been shown.
    void shown(const Screen& screen);
    // Whether the display shows something else than `screen` (true before the first frame).
    // Programs reprint their prompts on every poll, and a sprite put twice with Xor puts back the
    // pixels that were there: such drawing marks the screen changed but leaves nothing new to show.
    bool differs(const Screen& screen);
    uint64_t count() const { return count_; }                       // frames shown
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // the last one's pixels

private:
    uint64_t generation_ = 0;  // the screen's generation the display is known to show
    std::vector<uint8_t> pixels_;
    const Palette* palette_ = nullptr;
    uint64_t count_ = 0;
};

}  // namespace svc
