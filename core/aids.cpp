/*
 * Draws temporary help over the game's picture around each keyboard poll: marks on the squares a
 * piece can reach, and a line of text on a blank row. aroundPoll picks the help by the kind of
 * wait, draws it before the poll and takes it down on the keys that end its use. Marks save the
 * pixels under them in covered_, which clearMarks puts back, while the text line keeps its own
 * picture in hint_ so that removeHint can pick out its pixels later. The cursor ring stands apart
 * from both and is undone by drawing it a second time.
 */
#include "core/aids.h"

#include <cmath>

#include "core/board_geometry.h"
#include "services/font.h"

namespace rf {
namespace {

constexpr int kCornerArm = 6;  // the corner marks of a target square: two bars 6 x 2 pixels

// The square the cursor stands on.
int cursorSquareRow(const GameState& s) { return svc::roundToInt(s.cursorRow); }
int cursorSquareCol(const GameState& s) { return svc::roundToInt(s.cursorCol); }

}  // namespace

std::string Aids::aroundPoll(Game& g, KeyWait wait, const std::function<std::string()>& poll) {
    const KeyBindings& keys = g.state.keyBindings;
    switch (wait) {
        case KeyWait::PieceChoice: {
            pieceChoice(g);
            std::string key = poll();
            if (!key.empty()) {
                clearMarks(g);  // before the key moves the cursor or picks the piece up
                removeHint(g);
                // Restarts the rest even when the key leaves the cursor on its square, a case
                // pieceChoice does not notice by itself.
                restSince_ = g.svc.emulatedSeconds();
            }
            return key;
        }
        case KeyWait::TargetChoice: {
            // The origin is the square the piece was picked up from, not the cursor's, and there
            // is no rest to wait out. Keys other than enterKey leave the marks up while the cursor
            // travels.
            if (!marking()) markReach(g, svc::roundToInt(g.state.fromRow), svc::roundToInt(g.state.fromCol));
            std::string key = poll();
            if (key == keys.enterKey) clearMarks(g);  // before the move routine judges and repaints
            return key;
        }
        case KeyWait::AnyKey: {
            // Once tried is set, later polls of the same wait skip the search for a blank row,
            // even if none was found. A key press resets it for the next wait.
            if (!hint_.tried) showHint(g);
            std::string key = poll();
            if (svc::keys::isKeyPress(key)) {
                removeHint(g);
                hint_.tried = false;
            }
            return key;
        }
        default: return poll();
    }
}

void Aids::pieceChoice(Game& g) {
    const GameState& s = g.state;
    const int row = cursorSquareRow(s), col = cursorSquareCol(s);
    const double now = g.svc.emulatedSeconds();
    // A change of square only starts the clock, so marks appear at a later poll, once kRestSeconds
    // have passed on the emulated clock.
    if (row != restRow_ || col != restCol_) {
        restRow_ = row;
        restCol_ = col;
        restSince_ = now;
        return;
    }
    if (marking() || now - restSince_ < kRestSeconds) return;
    // The range tests come first because they guard the index into pieceGrid.
    if (row < 1 || row > 8 || col < 1 || col > 8 || s.pieceGrid[row][col] == Empty) return;
    markReach(g, row, col);
}

void Aids::mark(Game& g, int x1, int y1, int x2, int y2, int colour) {
    // The capture must come before the fill, or clearMarks would put back the mark itself.
    covered_.push_back({x1, y1, g.svc.captureSprite(x1, y1, x2, y2)});
    g.svc.fillBox(x1, y1, x2, y2, colour);
}

void Aids::markReach(Game& g, int row, int col) {
    if (marking() || !g.reachOf) return;
    const GameState& s = g.state;
    for (const Square& t : g.reachOf(s, row, col)) {
        const int x = static_cast<int>(squareLeft(t.col)), y = static_cast<int>(squareTop(t.row));
        const bool capture = s.pieceGrid[t.row][t.col] != Empty;
        const int c = capture ? kCaptureMarkColour : kTargetMarkColour;
        const int right = x + kSquareWidth - 1, bottom = y + kSquareHeight - 1;
        // Corner marks, clear of the cursor's marker in the middle of the square.
        mark(g, x, y, x + kCornerArm - 1, y + 1, c);
        // The upright bar starts below the flat one, at y + 2, and ends at y + 5, so the two form
        // a corner without overlapping.
        mark(g, x, y + 2, x + 1, y + kCornerArm - 1, c);
        mark(g, right - kCornerArm + 1, y, right, y + 1, c);
        mark(g, right - 1, y + 2, right, y + kCornerArm - 1, c);
        mark(g, x, bottom - 1, x + kCornerArm - 1, bottom, c);
        mark(g, x, bottom - kCornerArm + 1, x + 1, bottom - 2, c);
        mark(g, right - kCornerArm + 1, bottom - 1, right, bottom, c);
        mark(g, right - 1, bottom - kCornerArm + 1, right, bottom - 2, c);
    }
    const int x = static_cast<int>(squareLeft(col)), y = static_cast<int>(squareTop(row));
    const int right = x + kSquareWidth - 1, bottom = y + kSquareHeight - 1;
    // The origin gets a full frame one pixel thick, even when reachOf gives no squares.
    mark(g, x, y, right, y, kOriginMarkColour);
    mark(g, x, bottom, right, bottom, kOriginMarkColour);
    mark(g, x, y + 1, x, bottom - 1, kOriginMarkColour);
    mark(g, right, y + 1, right, bottom - 1, kOriginMarkColour);
}

void Aids::clearMarks(Game& g) {
    // Newest first: where marks overlap, the pixels saved earliest are written last.
    for (auto it = covered_.rbegin(); it != covered_.rend(); ++it)
        g.svc.blitSprite(it->x, it->y, it->pixels, svc::PutAction::Pset);
    covered_.clear();
}

void Aids::toggleBoldCursor(Game& g) {
    // An 11 x 11 ring two pixels thick around the 7 x 7 marker, in the cursor's colour; built again
    // when the colour changes (the colour change screen gives the cursor a new one).
    const int colour = svc::roundToInt(g.state.cursorColor) & 255;
    if (colour != ringColour_) {
        constexpr int kSize = 11;
        ring_ = svc::SpriteImage{kSize, kSize, std::vector<uint8_t>(kSize * kSize, 0)};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2)
                    ring_.pixels[static_cast<size_t>(y) * kSize + x] = static_cast<uint8_t>(colour);
        ringColour_ = colour;
    }
    // Xor makes a second call at the same place and colour erase the ring. The 2 pixel offset
    // centres 11 on 7, and the ring's zero pixels leave the marker alone.
    g.svc.blitSprite(g.state.cursorX + kMarkerLeft - 2, g.state.cursorY + kMarkerTop - 2, ring_, svc::PutAction::Xor);
}

void Aids::dropTypedKeys(Game& g) {
    while (!g.svc.pollKey().empty()) {
    }
}

void Aids::tell(Game& g, const std::string& text) {
    // hint_ remembers a single line, so the old one has to go before showHint overwrites its
    // picture and place.
    removeHint(g);
    showHint(g, text);
    hint_.tried = false;
}

void Aids::showHint(Game& g, const std::string& text) {
    hint_.tried = true;
    const bool high = g.svc.screenMode() == svc::ScreenMode::HighRes16;
    const int width = high ? 640 : 320, cell = high ? 14 : 8, rows = 25;
    // Searches from the bottom row up and takes the first row that is entirely colour 0; with
    // none, nothing is drawn and shown stays as it was.
    for (int row = rows; row >= 1; --row) {
        const int top = (row - 1) * cell;
        const svc::SpriteImage band = g.svc.captureSprite(0, top, width - 1, top + cell - 1);
        bool blank = true;
        for (uint8_t p : band.pixels) blank = blank && p == 0;
        if (!blank) continue;
        const int w = static_cast<int>(text.size()) * 8;
        hint_.drawn = svc::SpriteImage{w, cell, std::vector<uint8_t>(static_cast<size_t>(w) * cell, 0)};
        for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t* rowsOf = svc::glyph(cell, static_cast<unsigned char>(text[i]));
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < 8; ++x)
                    if (rowsOf[y] & (0x80 >> x))
                        hint_.drawn.pixels[static_cast<size_t>(y) * w + i * 8 + x] = kHintColour;
        }
        // For example, 21 characters are 168 pixels wide: on a 320 pixel screen (320 - 168) / 2 is
        // 76, which rounds down to 72.
        hint_.x = (width - w) / 2 / 8 * 8;  // on the text grid, centred
        hint_.y = top;
        g.svc.blitSprite(hint_.x, hint_.y, hint_.drawn, svc::PutAction::Or);  // Or on black: the line itself
        hint_.shown = true;
        return;
    }
}

void Aids::removeHint(Game& g) {
    if (!hint_.shown) return;
    hint_.shown = false;
    const svc::SpriteImage& d = hint_.drawn;
    svc::SpriteImage now = g.svc.captureSprite(hint_.x, hint_.y, hint_.x + d.width - 1, hint_.y + d.height - 1);
    // Only the line's own pixels go back to black: whatever the screen drew over it since stays.
    for (size_t i = 0; i < now.pixels.size(); ++i)
        if (d.pixels[i] != 0 && now.pixels[i] == d.pixels[i]) now.pixels[i] = 0;
    // Pset rewrites the whole rectangle, which changes nothing else because the other pixels were
    // read from the screen just before.
    g.svc.blitSprite(hint_.x, hint_.y, now, svc::PutAction::Pset);
}

}  // namespace rf
