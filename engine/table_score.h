#pragma once
// Win scores in the transposition table. The search scores a king's capture by the plies from the
// root (kWinScore - ply); the table keeps such a score counted from the node instead, so that an
// entry means the same wherever in the tree its position comes again.
#include "engine/search.h"

namespace engine {

inline int scoreToTable(int score, int ply) {
    return score >= kWinBound ? score + ply : score <= -kWinBound ? score - ply : score;
}
inline int scoreFromTable(int score, int ply) {
    return score >= kWinBound ? score - ply : score <= -kWinBound ? score + ply : score;
}

}  // namespace engine
