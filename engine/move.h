#pragma once
// One move: origin and target square indices and, for a pawn reaching the far row, the kind it
// becomes (0 otherwise).
#include <cstdint>
#include <string>

namespace engine {

struct Move {
    int8_t from = 0;
    int8_t to = 0;
    int8_t promotion = 0;

    bool operator==(const Move&) const = default;
};

// "r2c5-r4c5", with "=Q" (or N, B, R) after a promotion: rows and columns as the game counts them.
std::string describeMove(const Move& m);

}  // namespace engine
