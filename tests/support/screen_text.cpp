/*
 * Turns text cells counted from 1 into pixel positions, 8 pixels wide and cellHeight() high, where
 * a pixel of 0 is unlit.
 */
#include "screen_text.h"

#include "services/font.h"
#include "services/text_readback.h"

namespace rftest {

std::string textAt(const svc::Screen& screen, int row, int column, int length) {
    return svc::readTextAt(screen, row, column, length);
}

int inkAt(const svc::Screen& screen, int row, int column) {
    const int h = screen.cellHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
            if (int p = screen.pixel(8 * (column - 1) + x, h * (row - 1) + y)) return p;
    return 0;
}

bool cellShows(const svc::Screen& screen, int row, int column, char ch) {
    const int h = screen.cellHeight();
    const uint8_t* glyph = svc::glyph(h, static_cast<unsigned char>(ch));
    // Bit 7 of a glyph row is its leftmost pixel: x = 0 tests bit 7, x = 7 bit 0. Only lit or
    // unlit counts, whatever the colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
            if ((screen.pixel(8 * (column - 1) + x, h * (row - 1) + y) != 0) != (((glyph[y] >> (7 - x)) & 1) != 0))
                return false;
    return true;
}

}  // namespace rftest
