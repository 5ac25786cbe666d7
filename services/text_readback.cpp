/*
 * Recovers text from pixels by comparing each cell's lit pixels with the font's glyphs. The cell
 * reader does the matching, and the row, grid and snapshot readers build on it in turn. Nothing is
 * cached, so a call sees the screen as it is then.
 */
#include "services/text_readback.h"

#include <cstring>

#include "services/font.h"
#include "services/screen.h"

namespace svc {

char readTextCell(const Screen& screen, int row, int column) {
    if (row < 1 || row > screen.textRows() || column < 1 || column > screen.textColumns()) return ' ';
    const int h = screen.cellHeight();
    // With h = 14, row 2, column 3 starts at x = 16, y = 14.
    const int x0 = 8 * (column - 1), y0 = h * (row - 1);
    uint8_t bits[16] = {};
    bool any = false;
    for (int y = 0; y < h && y0 + y < screen.height(); ++y) {
        for (int x = 0; x < 8; ++x) {
            if (screen.pixel(x0 + x, y0 + y) != 0) {
                // Leftmost pixel is the top bit: x = 2 sets 0x20.
                bits[y] |= static_cast<uint8_t>(0x80 >> x);
                any = true;
            }
        }
    }
    // The search below starts after the space, so a blank cell must leave here.
    if (!any) return ' ';
    for (int c = 0x21; c <= 0x7E; ++c)
        if (std::memcmp(glyph(h, static_cast<unsigned char>(c)), bits, static_cast<size_t>(h)) == 0)
            return static_cast<char>(c);
    return '.';
}

std::string readTextAt(const Screen& screen, int row, int column, int length) {
    std::string text;
    // A column below 1 adds spaces; a length of 0 gives an empty string.
    for (int c = column; c < column + length && c <= screen.textColumns(); ++c) text += readTextCell(screen, row, c);
    return text;
}

std::vector<std::string> readTextGrid(const Screen& screen) {
    std::vector<std::string> rows;
    for (int r = 1; r <= screen.textRows(); ++r) rows.push_back(readTextAt(screen, r, 1, screen.textColumns()));
    return rows;
}

std::string textSnapshot(const Screen& screen) {
    std::string text;
    for (const std::string& row : readTextGrid(screen)) text += row + "\n";
    return text;
}

}  // namespace svc
