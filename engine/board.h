#pragma once
// The engine's working board: the squares plus a square set per side and kind, a position key,
// and moves made and taken back in place. Used by the move generator and the search.
#include <array>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/move.h"
#include "engine/position.h"

namespace engine {

struct Undo {
    int8_t moved = 0;     // the moving piece as it stood on the origin
    int8_t captured = 0;  // what stood on the target
};

class Board {
public:
    explicit Board(const Position& p);

    Position position() const;
    int8_t at(int square) const { return squares_[square]; }
    int us() const { return us_; }  // side index of the mover: 0 for side 1, 1 for side 2
    int them() const { return us_ ^ 1; }
    Bitboard pieces(int side, int kind) const { return byKind_[side][kind]; }
    Bitboard sidePieces(int side) const { return bySide_[side]; }
    Bitboard occupied() const { return bySide_[0] | bySide_[1]; }
    uint64_t key() const { return key_; }

    // The square of `side`'s king, or -1 when it has none.
    int kingSquare(int side) const {
        const Bitboard k = byKind_[side][King];
        return k ? lowestSquare(k) : -1;
    }
    // Whether a piece of `side` could move onto `square` (as a capture) now.
    bool attackedBy(int square, int side) const;
    // Whether the mover can take the opponent's king at once.
    bool canTakeKing() const {
        const int k = kingSquare(them());
        return k >= 0 && attackedBy(k, us_);
    }
    bool kingThreatened() const {
        const int k = kingSquare(us_);
        return k >= 0 && attackedBy(k, them());
    }

    Undo make(Move m);
    void unmake(Move m, Undo u);
    void makeNull() { us_ ^= 1, key_ ^= sideKey(); }
    void unmakeNull() { makeNull(); }

    static uint64_t sideKey();

private:
    void put(int square, int8_t value);
    void remove(int square);

    std::array<int8_t, 64> squares_{};
    std::array<std::array<Bitboard, 7>, 2> byKind_{};
    std::array<Bitboard, 2> bySide_{};
    int us_ = 0;
    uint64_t key_ = 0;
};

inline int sideIndex(int8_t value) { return value > 0 ? 0 : 1; }

}  // namespace engine
