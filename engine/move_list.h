#pragma once
// The move generator on the working board, into a fixed list on the stack.
#include <array>
#include <cstdint>

#include "engine/board.h"

namespace engine {

struct MoveList {
    // More than any position can reach: ten knights of up to 37 targets each and the rest.
    std::array<Move, 512> moves;
    std::array<int32_t, 512> scores;  // the search's ordering
    int size = 0;

    void add(int from, int to, int promotion = 0) {
        moves[size++] = Move{static_cast<int8_t>(from), static_cast<int8_t>(to), static_cast<int8_t>(promotion)};
    }
};

// Kinds a pawn may become, in the order the search likes to try them.
inline constexpr int8_t kPromotionKinds[4] = {Queen, Knight, Rook, Bishop};

enum class Generate { All, Tactical };  // Tactical: captures and promotions to queen or knight

void generateMoves(const Board& b, MoveList& list, Generate what = Generate::All);

}  // namespace engine
