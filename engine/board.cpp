#include "engine/board.h"

#include "engine/seeded_random.h"

namespace engine {

namespace {

// Position keys: one random number per (piece, square) and one for side 2 to move, from a fixed
// seed so that keys (and so every search) are the same in every run.
struct Keys {
    std::array<std::array<uint64_t, 64>, 13> piece{};  // [value + 6][square]
    uint64_t side2 = 0;
};

const Keys& keys() {
    static const Keys k = [] {
        Keys built;
        SeededRandom random(0x52756D626C65ULL);
        for (auto& row : built.piece)
            for (auto& v : row) v = random.next();
        built.side2 = random.next();
        return built;
    }();
    return k;
}

uint64_t pieceKey(int8_t value, int square) { return keys().piece[value + 6][square]; }

}  // namespace

uint64_t Board::sideKey() { return keys().side2; }

Board::Board(const Position& p) {
    for (int s = 0; s < 64; ++s)
        if (p.board[s] != 0) put(s, p.board[s]);
    us_ = p.sideToMove == 2 ? 1 : 0;
    if (us_ == 1) key_ ^= sideKey();
}

Position Board::position() const {
    Position p;
    p.board = squares_;
    p.sideToMove = us_ + 1;
    return p;
}

void Board::put(int square, int8_t value) {
    const int side = sideIndex(value);
    squares_[square] = value;
    byKind_[side][kindOf(value)] |= bit(square);
    bySide_[side] |= bit(square);
    key_ ^= pieceKey(value, square);
}

void Board::remove(int square) {
    const int8_t value = squares_[square];
    const int side = sideIndex(value);
    squares_[square] = 0;
    byKind_[side][kindOf(value)] &= ~bit(square);
    bySide_[side] &= ~bit(square);
    key_ ^= pieceKey(value, square);
}

bool Board::attackedBy(int square, int side) const {
    const AttackTables& t = attackTables();
    const auto& p = byKind_[side];
    // Every relation below is symmetric except the pawn's: look from the square backwards.
    if (t.knight[square] & p[Knight]) return true;
    if (t.king[square] & p[King]) return true;
    if (t.pawnCaptures[side ^ 1][square] & p[Pawn]) return true;
    const Bitboard occ = occupied();
    if (bishopAttacks(t, square, occ) & (p[Bishop] | p[Queen])) return true;
    return (rookAttacks(t, square, occ) & (p[Rook] | p[Queen])) != 0;
}

Undo Board::make(Move m) {
    const Undo u{squares_[m.from], squares_[m.to]};
    if (u.captured != 0) remove(m.to);
    remove(m.from);
    const int8_t placed = m.promotion == 0 ? u.moved : static_cast<int8_t>(u.moved > 0 ? m.promotion : -m.promotion);
    put(m.to, placed);
    us_ ^= 1;
    key_ ^= sideKey();
    return u;
}

void Board::unmake(Move m, Undo u) {
    us_ ^= 1;
    key_ ^= sideKey();
    remove(m.to);
    put(m.from, u.moved);
    if (u.captured != 0) put(m.to, u.captured);
}

}  // namespace engine
