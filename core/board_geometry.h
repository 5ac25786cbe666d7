#pragma once
// Where the board lies on the screen. Square (row, col), both 1..8, is 31 x 21 pixels with its
// top-left pixel at (31 * col, 21 * row). The cursor fields cursorX and cursorY count the pixels
// from square (1, 1) to the cursor's square: multiples of 31 and 21.
namespace rf {

inline constexpr int kSquareWidth = 31;
inline constexpr int kSquareHeight = 21;

constexpr double squareLeft(int col) { return kSquareWidth * col; }
constexpr double squareTop(int row) { return kSquareHeight * row; }

// The column and the row of the board square that holds screen pixel x or y; 0 off the board.
constexpr int squareColumnAt(int x) { return x >= kSquareWidth && x < kSquareWidth * 9 ? x / kSquareWidth : 0; }
constexpr int squareRowAt(int y) { return y >= kSquareHeight && y < kSquareHeight * 9 ? y / kSquareHeight : 0; }

// The cursor's offsets of a square, 0 for column or row 1.
constexpr float cursorOffsetX(int col) { return static_cast<float>(kSquareWidth * (col - 1)); }
constexpr float cursorOffsetY(int row) { return static_cast<float>(kSquareHeight * (row - 1)); }

// The cursor steps right while cursorX is below 210 and down while cursorY is below 140: the
// offsets being multiples of the pitch, it reaches column and row 8 and goes no further.
inline constexpr float kCursorRightLimit = 210;
inline constexpr float kCursorDownLimit = 140;

// The marker's top-left pixel lies this far from the cursor's offsets: inside square (1, 1) for 0, 0.
inline constexpr int kMarkerLeft = 45;
inline constexpr int kMarkerTop = 28;

}  // namespace rf
