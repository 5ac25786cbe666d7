#include "core/board.h"

#include <array>
#include <string>

#include "core/aids.h"
#include "core/board_geometry.h"
#include "core/picture_files.h"

namespace rf {

namespace {

using svc::PutAction;

// The kinds in the order of their files on channels 1..6 (pictures) and 7..12 (masks).
constexpr std::array<PieceKind, 6> kFileOrder = {Queen, King, Knight, Rook, Bishop, Pawn};

// Reads one side's twelve files in lockstep, drawing every number at once, then captures them.
void loadSide(Game& g, int side) {
    std::array<std::string, 13> names;
    for (int k = 1; k <= 12; ++k) {
        const PieceKind kind = kFileOrder[(k - 1) % 6];
        names[k] = k <= 6 ? datafiles::pictureFile(side, kind) : datafiles::maskFile(side, kind);
    }

    for (int k = 1; k <= 12; ++k) openPictureFile(g, names[k], k);

    int read = 0;  // numbers read so far from each channel
    for (int x = 42; x <= 70; ++x) {
        for (int y = 22; y <= 40; ++y) {
            for (int k = 1; k <= 12; ++k) {
                float v = readPictureNumber(g, k, names[k], read, datafiles::kPieceNumbers);
                if (k <= 6)
                    g.svc.setPixel(x + 40 * (k - 1), y, svc::roundToInt(v));
                else
                    g.svc.setPixel(x + 40 * (k - 7), y + 25, svc::roundToInt(v));
            }
            ++read;
        }
    }
    for (int k = 1; k <= 12; ++k) g.svc.closeFile(k);

    for (int i = 0; i < 6; ++i) {
        PieceSprite& sprite = g.state.pieceSprites[side][kFileOrder[i]];
        sprite.image = g.svc.captureSprite(42 + 40 * i, 22, 70 + 40 * i, 40);
        sprite.mask = g.svc.captureSprite(42 + 40 * i, 47, 70 + 40 * i, 65);
    }
}

}  // namespace

void loadPieceImages(Game& g) {
    buildCursorSprite(g);
    // The editor replaces a picture and its mask under the folder's lock: never one without the other here.
    const svc::Services::FolderHold folder = g.svc.holdDataFolder(svc::LockKind::Shared);
    loadSide(g, 2);
    loadSide(g, 1);  // drawn over side 2's pictures; the last ones stay on the screen
}

void buildCursorSprite(Game& g) {
    const double c = g.state.cursorColor;
    g.svc.drawLine(50, 50, 56, 56, c);
    g.svc.drawLine(56, 50, 50, 56, c);
    g.svc.drawCircle(53, 53, 3, c);
    g.state.cursorSprite = g.svc.captureSprite(50, 50, 56, 56);
    g.svc.blitSprite(50, 50, g.state.cursorSprite, PutAction::Xor);
}

void paintEmptyBoard(Game& g) {
    const GameState& s = g.state;
    g.svc.clearScreen();
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 8; ++r) {
            // One pixel wider and higher than the pitch: the next square paints over the extra line.
            double colour = (r + c) % 2 == 1 ? s.player1Color : s.player2Color;
            g.svc.fillBox(squareLeft(c), squareTop(r), squareLeft(c) + kSquareWidth, squareTop(r) + kSquareHeight,
                          svc::roundToInt(colour));
        }
    }
}

void drawStartPosition(Game& g) {
    GameState& s = g.state;
    paintEmptyBoard(g);
    // Side 1's pieces stand a pixel below the top of their squares, side 2's on it.
    for (int c = 1; c <= 8; ++c) {
        drawPiece(g, 1, Pawn, squareLeft(c), squareTop(2) + 1);
        drawPiece(g, 2, Pawn, squareLeft(c), squareTop(7));
    }
    constexpr std::array<PieceKind, 9> kBackRow = {Empty, Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (int c = 1; c <= 8; ++c) {
        drawPiece(g, 1, kBackRow[c], squareLeft(c), squareTop(1) + 1);
        drawPiece(g, 2, kBackRow[c], squareLeft(c), squareTop(8));
    }

    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            int16_t kind = Empty;
            if (r == 2 || r == 7) kind = Pawn;
            if (r == 1 || r == 8) kind = kBackRow[c];
            s.pieceGrid[r][c] = kind;
        }
    }
    s.currentColor = static_cast<int16_t>(svc::roundToInt(s.player1Color));  // side 1 moves first
}

void drawPiece(Game& g, int side, int kind, double x, double y) {
    const PieceSprite& sprite = g.state.pieceSprites.at(side).at(kind);
    g.svc.blitSprite(x, y, sprite.mask, PutAction::And);
    g.svc.blitSprite(x, y, sprite.image, PutAction::Or);
}

void toggleCursor(Game& g) {
    g.svc.blitSprite(g.state.cursorX + kMarkerLeft, g.state.cursorY + kMarkerTop, g.state.cursorSprite, PutAction::Xor);
    if (g.aids) g.aids->toggleBoldCursor(g);
}

void repaintSquare(Game& g, int row, int col) {
    const double x = squareLeft(col), y = squareTop(row);
    g.svc.fillBox(x, y, x + kSquareWidth - 1, y + kSquareHeight - 1, g.svc.readPixel(x, y));
}

}  // namespace rf
