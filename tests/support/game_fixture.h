#pragma once
// A game on scripted keys for the game's tests: the backend, services and game of one test,
// synthetic piece sprites and a board drawn square by square, and the data files a start reads.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "scripted_backend.h"
#include "services/services.h"

namespace rftest {

constexpr int16_t kRed = 113;
constexpr int16_t kBlue = 26;

struct Piece {
    int row, col;
    int16_t kind;
    int side;  // 1 or 2
};

// The colour the synthetic sprite of (side, kind) paints: its every pixel but a transparent rim.
int spriteColour(int side, int kind);

struct TestGame {
    // Board: colours 113 / 26 / 44, side 1 to move, arrow keys and Enter, synthetic sprites,
    // an empty board; the backend keeps the screen at every key. Bare: the state as the program
    // starts with it, for the routines that set it up themselves.
    enum Start { Board, Bare };
    explicit TestGame(Start start = Board, double startOfDay = 12 * 3600.0);

    ScriptedBackend backend;
    svc::Services svc{backend};
    rf::Game g{svc};

    void board(std::initializer_list<Piece> pieces);  // paints the squares, draws the pieces
    void cursorTo(int row, int col);                  // moves the marker there
    void press(std::initializer_list<std::string> ks) { backend.keys.insert(backend.keys.end(), ks); }
    // Arrow keys that walk the cursor from its square to (row, col).
    std::vector<std::string> walk(int fromRow, int fromCol, int row, int col) const;
    void pressWalk(int fromRow, int fromCol, int row, int col);
    int squareColour(int row, int col) const;  // what the board shows without a piece
    int pixel(int x, int y) const { return svc.screen().pixel(x, y); }
    const svc::Screen& screen() const { return svc.screen(); }
};

// A piece picture of 29 x 19 pixels as the files hold it: value of pixel (x, y) at 19x + y.
using Picture = std::vector<int>;
// An opaque block of `colour` with a transparent one-pixel frame.
Picture blockPicture(int colour);
// The mask the editor makes of a picture.
Picture maskOf(const Picture& image);
// The colour of the block picture of (side, kind) that writePieceFiles writes by default.
int pieceColour(int side, int kind);
// The 24 piece files in the working folder; by default block pictures in pieceColour.
void writePieceFiles(const std::function<Picture(int side, int kind)>& picture = {});
void writeLogo(int colour = 0);

}  // namespace rftest
