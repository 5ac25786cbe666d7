/*
 * Maps a side and a kind to one counter field of GameStats, then reads, sets or lowers it through
 * that single lookup. Callers work in float throughout, and the conversion for the integer counter
 * stays in here. The caught figure has no field of its own: it is worked out from the start counts
 * and what the opponent has left.
 */
#include "core/troops.h"

namespace rf {

namespace {

// The counter of (side, kind): a single-precision one, or side 2's integer pawn counter.
struct TroopCounter {
    float* real = nullptr;
    int16_t* integer = nullptr;
};

// A kind without a case of its own lands on the pawn counter, so callers must pass a real piece.
TroopCounter counterOf(GameStats& st, int side, int kind) {
    const bool one = side == 1;
    switch (kind) {
        case King: return {one ? &st.player1Kings : &st.player2Kings};
        case Queen: return {one ? &st.player1Queens : &st.player2Queens};
        case Rook: return {one ? &st.player1Rooks : &st.player2Rooks};
        case Bishop: return {one ? &st.player1Bishops : &st.player2Bishops};
        case Knight: return {one ? &st.player1Knights : &st.player2Knights};
        default: return one ? TroopCounter{&st.player1Pawns} : TroopCounter{nullptr, &st.player2Pawns};
    }
}

}  // namespace

float troopsLeft(const GameStats& st, int side, int kind) {
    // The const_cast only lets a read share the lookup; nothing is written through the pointer
    // here.
    const TroopCounter c = counterOf(const_cast<GameStats&>(st), side, kind);
    return c.real ? *c.real : *c.integer;
}

void setTroopsLeft(GameStats& st, int side, int kind, float count) {
    const TroopCounter c = counterOf(st, side, kind);
    if (c.real)
        *c.real = count;
    else
        *c.integer = static_cast<int16_t>(count);
}

void loseTroop(GameStats& st, int side, int kind) {
    const TroopCounter c = counterOf(st, side, kind);
    if (c.real)
        *c.real -= 1;
    else
        --*c.integer;
}

float troopsCaught(const GameState& s, int side, int kind) {
    // 3 - side is the opponent: 2 for side 1, 1 for side 2.
    return s.startTroops[3 - side][kind] - troopsLeft(s.gameStats, 3 - side, kind);
}

}  // namespace rf
