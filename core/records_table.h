#pragma once
// Which entry of the all-time records holds which figure. The entries are numbered 1..39 as the
// lines of records.sav; everything that reads or adds to the table names its entries here.
#include <array>

#include "core/game_state.h"

namespace rf::records {

inline constexpr int kEntryCount = 39;

// The order of the kinds in the troop entries: king, queen, rook, bishop, knight, pawn.
inline constexpr std::array<PieceKind, 6> kTroopOrder{King, Queen, Rook, Bishop, Knight, Pawn};

constexpr int troopPosition(int kind) {
    for (int i = 0; i < 6; ++i)
        if (kTroopOrder[i] == kind) return i;
    return -1;
}

// The total turn time of a side (1 or 2): entries 1 and 2.
constexpr int totalTime(int side) { return side; }
// The side's pieces of a kind left at the ends of its games: side 1 from 3, side 2 from 15.
constexpr int troopsLeft(int side, int kind) { return 3 + 12 * (side - 1) + troopPosition(kind); }
// The enemy pieces of a kind the side caught: side 1 from 9, side 2 from 21.
constexpr int troopsCaught(int side, int kind) { return 9 + 12 * (side - 1) + troopPosition(kind); }
inline constexpr int kGamesPlayed = 27;
// The enemy kings the side killed with a piece of `kind`, in PieceKind order (pawn first): side 1
// from 28, side 2 from 34.
constexpr int kingsKilled(int side, int kind) { return 27 + 6 * (side - 1) + kind; }

// A side's kings left are its wins; its losses are the other side's wins.
constexpr int wins(int side) { return troopsLeft(side, King); }
constexpr int losses(int side) { return wins(3 - side); }

static_assert(totalTime(2) == 2 && troopsLeft(1, King) == 3 && troopsCaught(1, Pawn) == 14);
static_assert(troopsLeft(2, King) == 15 && troopsCaught(2, Pawn) == 26);
static_assert(kingsKilled(1, Pawn) == 28 && kingsKilled(2, King) == kEntryCount);

}  // namespace rf::records
