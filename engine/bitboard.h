#pragma once
// 64-bit square sets (bit i is square index i) and the attack tables of every kind of piece.
#include <array>
#include <bit>
#include <cstdint>

namespace engine {

using Bitboard = uint64_t;

inline constexpr Bitboard bit(int square) { return Bitboard{1} << square; }
inline int lowestSquare(Bitboard b) { return std::countr_zero(b); }
inline int highestSquare(Bitboard b) { return 63 - std::countl_zero(b); }
inline int popCount(Bitboard b) { return std::popcount(b); }

inline constexpr Bitboard kColumn1 = 0x0101010101010101ULL;
inline constexpr Bitboard kColumn8 = kColumn1 << 7;
inline constexpr Bitboard rowMask(int row) { return Bitboard{0xFF} << (8 * (row - 1)); }

// The eight line directions; the first four run towards higher square indices.
enum Direction { Up, Right, UpRight, UpLeft, Down, Left, DownLeft, DownRight, kDirections };

struct AttackTables {
    std::array<Bitboard, 64> knight{};  // the L-shaped jumps and the wide ones
    std::array<Bitboard, 64> king{};
    std::array<std::array<Bitboard, 64>, 2> pawnCaptures{};  // [side index][square]
    std::array<std::array<Bitboard, 64>, kDirections> rays{};
};

const AttackTables& attackTables();

// The squares a line piece reaches from `square` along `dir`, the first occupied one included.
inline Bitboard rayAttacks(const AttackTables& t, int dir, int square, Bitboard occupied) {
    Bitboard a = t.rays[dir][square];
    const Bitboard blockers = a & occupied;
    if (blockers) a ^= t.rays[dir][dir < Down ? lowestSquare(blockers) : highestSquare(blockers)];
    return a;
}

inline Bitboard bishopAttacks(const AttackTables& t, int square, Bitboard occupied) {
    return rayAttacks(t, UpRight, square, occupied) | rayAttacks(t, UpLeft, square, occupied) |
           rayAttacks(t, DownLeft, square, occupied) | rayAttacks(t, DownRight, square, occupied);
}

inline Bitboard rookAttacks(const AttackTables& t, int square, Bitboard occupied) {
    return rayAttacks(t, Up, square, occupied) | rayAttacks(t, Right, square, occupied) |
           rayAttacks(t, Down, square, occupied) | rayAttacks(t, Left, square, occupied);
}

}  // namespace engine
