/*
 * Sets up what a game test starts from, in memory or on disk. The TestGame constructor fills the
 * state and synthetic sprites; board() then paints the squares and pieces and shows the marker,
 * which cursorTo() relies on when it moves it. Key presses are queued on the scripted backend
 * before the game code runs. The functions after that write piece and logo files into the current
 * folder, for tests that load their pictures instead.
 */
#include "game_fixture.h"

#include "assets/data_files.h"
#include "core/board.h"
#include "core/board_geometry.h"
#include "end/kill_scenes.h"
#include "rules/accepted_moves.h"
#include "scratch_folder.h"

namespace rftest {

// Side 1 with kind 3 gives 73 and side 2 with kind 3 gives 83, so one pixel tells a test which
// piece it sees.
int spriteColour(int side, int kind) { return 60 + 10 * side + kind; }

TestGame::TestGame(Start start, double startOfDay) : backend(startOfDay) {
    g.killSceneOf = rf::killScene;
    g.reachOf = rf::reachableSquares;
    // The two function hooks above are set for a Bare game as well; only the state below is left
    // alone.
    if (start == Bare) return;
    backend.keepScreensAtKeys = true;
    rf::GameState& s = g.state;
    s.player1Color = kRed;
    s.player2Color = kBlue;
    s.cursorColor = 44;
    s.currentColor = kRed;
    s.keyBindings = {svc::keys::kUp, svc::keys::kDown, svc::keys::kLeft, svc::keys::kRight, svc::keys::kEnter};
    // Sprites: an opaque body of the sprite colour inside a transparent one-pixel rim.
    for (int side = 1; side <= 2; ++side) {
        for (int kind = rf::Pawn; kind <= rf::King; ++kind) {
            rf::PieceSprite& p = s.pieceSprites[side][kind];
            p.image = {29, 19, std::vector<uint8_t>(29 * 19, 0)};
            p.mask = {29, 19, std::vector<uint8_t>(29 * 19, 255)};
            for (int y = 1; y < 18; ++y)
                for (int x = 1; x < 28; ++x) {
                    // These sprites are stored row by row, at y * 29 + x, unlike the pictures for
                    // the files, which run column by column.
                    p.image.pixels[y * 29 + x] = static_cast<uint8_t>(spriteColour(side, kind));
                    p.mask.pixels[y * 29 + x] = static_cast<uint8_t>(spriteColour(side, kind));
                }
        }
    }
    rf::buildCursorSprite(g);
    s.cursorRow = s.cursorCol = s.fromRow = s.fromCol = 1;
    s.cursorX = s.cursorY = 0;
}

// An odd sum is red: (1, 2) is kRed, (1, 1) is kBlue.
int TestGame::squareColour(int row, int col) const { return (row + col) % 2 == 1 ? kRed : kBlue; }

void TestGame::board(std::initializer_list<Piece> pieces) {
    rf::GameState& s = g.state;
    s.pieceGrid = {};
    s.ownerGrid = {};
    // Squares are 31 x 21 pixels with both corners included: column 1 covers x 31 to 61 and column
    // 2 starts at 62.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) svc.fillBox(31 * c, 21 * r, 31 * c + 30, 21 * r + 20, squareColour(r, c));
    for (const Piece& p : pieces) {
        s.pieceGrid[p.row][p.col] = p.kind;
        s.ownerGrid[p.row][p.col] = p.side == 1 ? kRed : kBlue;
        rf::drawPiece(g, p.side, p.kind, rf::squareLeft(p.col), rf::squareTop(p.row));
    }
    // The marker comes last, because painting the squares and pieces would cover it.
    rf::toggleCursor(g);
}

void TestGame::cursorTo(int row, int col) {
    rf::GameState& s = g.state;
    // The first toggle must run while the state still holds the old square, and the second after
    // all four position fields have changed; otherwise a marker would stay behind.
    rf::toggleCursor(g);
    s.cursorRow = static_cast<float>(row);
    s.cursorCol = static_cast<float>(col);
    s.cursorX = rf::cursorOffsetX(col);
    s.cursorY = rf::cursorOffsetY(row);
    rf::toggleCursor(g);
}

// Rows come first, then columns, and at most one loop of each pair runs. From (2, 5) to (4, 4) the
// keys are down, down, left; for the same square there are none.
std::vector<std::string> TestGame::walk(int fromRow, int fromCol, int row, int col) const {
    std::vector<std::string> out;
    for (int r = fromRow; r < row; ++r) out.push_back(svc::keys::kDown);
    for (int r = fromRow; r > row; --r) out.push_back(svc::keys::kUp);
    for (int c = fromCol; c < col; ++c) out.push_back(svc::keys::kRight);
    for (int c = fromCol; c > col; --c) out.push_back(svc::keys::kLeft);
    return out;
}

void TestGame::pressWalk(int fromRow, int fromCol, int row, int col) {
    for (const std::string& k : walk(fromRow, fromCol, row, col)) backend.keys.push_back(k);
}

Picture blockPicture(int colour) {
    Picture p(datafiles::kPieceNumbers, 0);
    for (int x = 1; x < datafiles::kPieceWidth - 1; ++x)
        for (int y = 1; y < datafiles::kPieceHeight - 1; ++y) p[datafiles::kPieceHeight * x + y] = colour;
    return p;
}

Picture maskOf(const Picture& image) {
    Picture m(image.size());
    // Value 0 means transparent and becomes 255 in the mask, so a picture cannot hold an opaque
    // pixel of colour 0.
    for (size_t i = 0; i < image.size(); ++i) m[i] = image[i] == 0 ? 255 : image[i];
    return m;
}

// This is 70 above spriteColour() for the same piece, so pictures loaded from files differ from
// the synthetic ones: 143 against 73 for side 1, kind 3.
int pieceColour(int side, int kind) { return 10 * side + kind + 130; }

void writePieceFiles(const std::function<Picture(int side, int kind)>& picture) {
    for (int side = 1; side <= 2; ++side)
        for (int kind = rf::Pawn; kind <= rf::King; ++kind) {
            const Picture img = picture ? picture(side, kind) : blockPicture(pieceColour(side, kind));
            writeNumbers(datafiles::pictureFile(side, kind), img);
            writeNumbers(datafiles::maskFile(side, kind), maskOf(img));
        }
}

void writeLogo(int colour) {
    writeNumbers(datafiles::kLogoFile, std::vector<int>(datafiles::kLogoWidth * datafiles::kLogoHeight, colour));
}

}  // namespace rftest
