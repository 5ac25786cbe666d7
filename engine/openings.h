#pragma once
// Start positions for engine-against-engine games. From the game's own start position side 1
// takes side 2's king on its first move (the knight from row 1, column 2 reaches row 8, column 5),
// so matches begin instead from short seeded walks out of it along which neither side leaves its
// king to be taken, kept only when a shallow search finds them about level.
#include <cstdint>
#include <vector>

#include "engine/position.h"
#include "engine/seeded_random.h"

namespace engine {

std::vector<Position> matchOpenings(int count, uint64_t seed = 1);

}  // namespace engine
