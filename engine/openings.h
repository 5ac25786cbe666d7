#pragma once
// Start positions that keep the knights, for games against the computer and engine matches.
// From the game's own start position side 1 takes side 2's king on its first move (the knight
// from row 1, column 2 reaches row 8, column 5), and the only first moves that do not lose the
// king at once trade the knights. An opening here is instead a seeded walk of moves without
// captures out of the start position, kept only when it ends with every piece on the board
// (so both sides keep both knights), neither king within reach of any piece, and a search of a
// fixed number of nodes rating it about even. Everything is seeded and bounded by nodes, never
// by the clock: the same seed gives the same opening on every machine.
#include <cstdint>
#include <vector>

#include "engine/position.h"

namespace engine {

// The opening of a seed (a game's random seed, say).
Position openingFor(uint64_t seed);
// Number n (from 1) of the numbered list that matches and tuning play from; any n >= 1 has one,
// and n below 1 counts as 1.
Position openingNumber(int n);
// Numbers 1..count of the list (seed 1), or of another list for another seed.
std::vector<Position> matchOpenings(int count, uint64_t seed = 1);

// Whether a position meets what every opening meets: both sides have a knight, no piece of
// either side can take a king at once, and the search rates it within `kOpeningLevelWithin`.
inline constexpr int kOpeningLevelWithin = 60;  // centipawns
bool isFairOpening(const Position& p);

}  // namespace engine
