#pragma once
// Start positions that keep the knights, for games against the computer and engine matches.
// From the game's own start position side 1 takes side 2's king on its first move (the knight
// from row 1, column 2 reaches row 8, column 5), and the only first moves that do not lose the
// king at once trade the knights. An opening here is instead the end of a seeded walk of moves
// without captures out of the start position: every piece is still on the board (so both sides
// keep both knights), no piece of either side reaches a king, neither side can force the king's
// capture within two of its moves, and a search of a fixed number of nodes rates it about even.
//
// Finding one takes many walks (seconds), so the openings in use are a numbered list made once
// by `rf_openings` (`opening_list.cpp`); looking one up costs nothing. All of it is seeded and
// bounded by nodes, never by the clock: the same number gives the same opening on every machine.
#include <cstdint>
#include <vector>

#include "engine/position.h"

namespace engine {

// How many openings the list holds (at least 1).
int openingCount();
// Number n of the list, from 1; numbers past the end wrap around, n below 1 counts as 1.
Position openingNumber(int n);
// The opening of a seed (a game's random seed): number seed % openingCount() + 1.
Position openingFor(uint64_t seed);
// `count` openings of the list in order, from number (seed - 1) % openingCount() + 1 on,
// wrapping around: what rf_match and rf_tune play from.
std::vector<Position> matchOpenings(int count, uint64_t seed = 1);

// What every opening meets: both sides have a knight, no piece reaches a king, neither side to
// move can force a capture of the king within two of its moves, and a search of 20000 nodes
// rates it within `kOpeningLevelWithin`.
inline constexpr int kOpeningLevelWithin = 60;  // centipawns
bool isFairOpening(const Position& p);
// A new opening from a seeded walk (what rf_openings calls; seconds, not for a game's start).
Position generateOpening(uint64_t seed);

}  // namespace engine
