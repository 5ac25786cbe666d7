#pragma once
// One game of engine against engine (or against a mover that picks any allowed move), without
// screens, as rf_match and rf_tune play them.
#include <cstdint>
#include <functional>

#include "engine/position.h"
#include "engine/search.h"

namespace engine {

// The games are played with the draw rules (a position a third time with the same side to move,
// 50 moves of each side without a capture or a pawn move), which the searches know too; a game
// still going after this many plies (pawn moves now and then) counts as drawn as well.
inline constexpr int kDrawAfterPlies = 1000;

struct MatchPlayer {
    bool random = false;  // any allowed move, seeded per game
    SearchSettings settings;
};

enum class Outcome { Side1Wins, Side2Wins, Draw };

struct GameRecord {
    Outcome outcome = Outcome::Draw;
    int plies = 0;
};

// Called after every search with the position searched, the result and the seconds it took.
using SearchObserver = std::function<void(const Position&, const SearchResult&, double seconds)>;

// A side with no move at all stops the game: a draw. `memory`, when given, is what the searches
// keep from move to move (and game to game: the ending tables built); else the game has its own.
GameRecord playGame(const Position& opening, const MatchPlayer& side1, const MatchPlayer& side2, uint64_t seed,
                    const SearchObserver& observe = {}, SearchMemory* memory = nullptr);

}  // namespace engine
