#pragma once
// Start positions for engine-against-engine games. From the game's own start position side 1
// takes side 2's king on its first move (the knight from row 1, column 2 reaches row 8, column 5),
// so matches begin instead from short seeded walks out of it along which neither side leaves its
// king to be taken, kept only when a shallow search finds them about level.
#include <cstdint>
#include <vector>

#include "engine/position.h"

namespace engine {

std::vector<Position> matchOpenings(int count, uint64_t seed = 1);

// A small seeded generator (splitmix64) for the tools: the same seed gives the same numbers.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

}  // namespace engine
