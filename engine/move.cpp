/*
 * Builds a move's text from its two squares; a nonzero promotion kind indexes the letter string
 * directly.
 */
#include "engine/move.h"

#include "engine/position.h"

namespace engine {

std::string describeMove(const Move& m) {
    auto square = [](int s) { return "r" + std::to_string(rowOf(s)) + "c" + std::to_string(colOf(s)); };
    std::string text = square(m.from) + "-" + square(m.to);
    if (m.promotion != 0) text += std::string("=") + ".PNBRQK"[m.promotion];
    return text;
}

}  // namespace engine
