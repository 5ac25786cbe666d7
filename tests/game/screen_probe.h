#pragma once
// Test helpers for screens driven without a window: a backend that answers polls from a list,
// and reading back the characters printed in the text cells.
#include <deque>
#include <functional>
#include <string>

#include "services/backend.h"
#include "services/errors.h"
#include "services/font.h"
#include "services/screen.h"

namespace rftest {

// Answers each poll with the next string of `keys` ("" for a poll with no key waiting) and ends
// the program when they run out, so a screen that waits too long fails instead of hanging.
class ListedKeysBackend : public svc::Backend {
public:
    std::deque<std::string> keys;
    int polls = 0;
    // Called at every poll before it is answered, with the poll's number (1 for the first).
    std::function<void(int poll, const svc::Screen&)> onPoll;

    double advance(double emulatedSeconds, const svc::Screen&) override { return emulatedSeconds; }
    std::string pollKey(double, const svc::Screen& screen) override {
        ++polls;
        if (onPoll) onPoll(polls, screen);
        if (keys.empty()) throw svc::ProgramEnd{3};
        std::string key = keys.front();
        keys.pop_front();
        return key;
    }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return 12 * 3600.0; }
};

// Pixels a reading skips, such as lines drawn across the text.
using PixelFilter = std::function<bool(int x, int y)>;

// Whether the lit pixels of a text cell are exactly the glyph of `ch`.
inline bool cellMatches(const svc::Screen& s, int row, int column, unsigned char ch, const PixelFilter& skip = {}) {
    const int h = s.cellHeight();
    const uint8_t* glyph = svc::glyph(h, ch);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int px = 8 * (column - 1) + x, py = h * (row - 1) + y;
            if (skip && skip(px, py)) continue;
            const bool lit = s.pixel(px, py) != 0;
            const bool set = (glyph[y] >> (7 - x)) & 1;
            if (lit != set) return false;
        }
    }
    return true;
}

// The characters of `length` cells from (row, column); '?' for a cell that shows no printable
// character.
inline std::string textAt(const svc::Screen& s, int row, int column, int length, const PixelFilter& skip = {}) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        char found = '?';
        for (int ch = 32; ch < 127; ++ch) {
            if (cellMatches(s, row, c, static_cast<unsigned char>(ch), skip)) {
                found = static_cast<char>(ch);
                break;
            }
        }
        text += found;
    }
    return text;
}

// The colour of the first lit pixel of a cell, or 0 for a blank cell.
inline int cellColour(const svc::Screen& s, int row, int column, const PixelFilter& skip = {}) {
    const int h = s.cellHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int px = 8 * (column - 1) + x, py = h * (row - 1) + y;
            if (skip && skip(px, py)) continue;
            if (int c = s.pixel(px, py)) return c;
        }
    }
    return 0;
}

}  // namespace rftest
