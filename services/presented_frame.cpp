#include "services/presented_frame.h"

#include <cstring>

namespace svc {
namespace {

// Whether `n` bytes are the same, compared eight at a time: the browser build's memcmp goes byte
// by byte, and a live display compares whole frames many times a second.
bool sameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

FrameArea changedArea(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width) {
    const int height = width > 0 ? static_cast<int>(after.size() / static_cast<size_t>(width)) : 0;
    if (before.size() != after.size()) return {0, 0, width, height};
    const auto row = [&](const std::vector<uint8_t>& frame, int y) {
        return frame.data() + static_cast<size_t>(y) * width;
    };
    const auto rowDiffers = [&](int y) { return !sameBytes(row(before, y), row(after, y), width); };
    int top = 0;
    while (top < height && !rowDiffers(top)) ++top;
    if (top == height) return {};
    int bottom = height - 1;
    while (!rowDiffers(bottom)) --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* a = row(before, y);
        const uint8_t* b = row(after, y);
        for (int x = 0; x < left; ++x)
            if (a[x] != b[x]) left = x;
        for (int x = width - 1; x > right; --x)
            if (a[x] != b[x]) right = x;
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

void PresentedFrame::shown(const Screen& screen) {
    generation_ = screen.generation();
    pixels_ = screen.pixels();
    palette_ = &screen.palette();
    ++count_;
}

bool PresentedFrame::differs(const Screen& screen) {
    if (count_ == 0) return true;
    if (screen.generation() == generation_) return false;
    const std::vector<uint8_t>& pixels = screen.pixels();
    if (&screen.palette() != palette_ || pixels.size() != pixels_.size() ||
        !sameBytes(pixels.data(), pixels_.data(), pixels.size()))
        return true;
    generation_ = screen.generation();  // the same picture: no need to compare it again
    return false;
}

}  // namespace svc
