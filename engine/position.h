#pragma once
// A position as the engine sees it: 64 squares and the side to move, with a small text form for
// tests and tools.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Rows and columns 1..8; row 1 is side 1's home row.
inline constexpr int squareIndex(int row, int col) { return (row - 1) * 8 + (col - 1); }
inline constexpr int rowOf(int square) { return square / 8 + 1; }
inline constexpr int colOf(int square) { return square % 8 + 1; }

// The game's kinds of piece.
enum Kind : int8_t { Empty = 0, Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };

struct Position {
    std::array<int8_t, 64> board{};  // 0 empty; +kind for side 1, -kind for side 2
    int sideToMove = 1;              // 1 or 2

    bool operator==(const Position&) const = default;
};

// The side (1 or 2) of a square's value; 0 for an empty square.
inline constexpr int sideOf(int8_t value) { return value > 0 ? 1 : value < 0 ? 2 : 0; }
inline constexpr int kindOf(int8_t value) { return value < 0 ? -value : value; }

Position startPosition();

// Text form: 8 lines of 8 characters, row 1 first, P N B R Q K for side 1, lower case for side 2,
// '.' for an empty square, then a line "1" or "2" naming the side to move. Line ends may be "\n"
// or "\r\n"; a final line end is optional. On failure `error` says what is wrong.
std::optional<Position> parsePosition(std::string_view text, std::string* error = nullptr);
std::string formatPosition(const Position& p);

}  // namespace engine
