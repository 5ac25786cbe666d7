#pragma once
// One game of engine against engine (or against a mover that picks any allowed move), without
// screens, as rf_match and rf_tune play them.
#include <cstdint>
#include <functional>

#include "engine/position.h"
#include "engine/search.h"

namespace engine {

// The game has no draw rule; engine games still going after this many plies count as drawn.
inline constexpr int kDrawAfterPlies = 300;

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

// A side with no move at all stops the game: a draw.
GameRecord playGame(const Position& opening, const MatchPlayer& side1, const MatchPlayer& side2, uint64_t seed,
                    const SearchObserver& observe = {});

}  // namespace engine
