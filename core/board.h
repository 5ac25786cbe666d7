#pragma once
// Piece pictures, the cursor marker and the board on the screen.
#include "core/game_state.h"

namespace rf {

void loadPieceImages(Game& g);
void buildCursorSprite(Game& g);
void drawStartPosition(Game& g);
void paintEmptyBoard(Game& g);  // clears the screen and paints the 64 squares in the side colours
void drawPiece(Game& g, int side, int kind, double x, double y);  // mask with And, picture with Or
void toggleCursor(Game& g);                                       // cursorSprite with Xor
// Fills the square with the colour of its own top-left pixel, wiping piece and marker.
void repaintSquare(Game& g, int row, int col);

}  // namespace rf
