/*
 * Plays one game by asking the side to move for a move, picked at random or searched, until a king
 * is taken, no move is left, the draw rules end it or the ply limit is reached. The current
 * position, the list of earlier ones and the draw state must advance together, since the searches
 * are given that list. The caller's memory is used when there is one, else a local one that dies
 * with the game.
 */
#include "engine/tools/match.h"

#include <chrono>
#include <vector>

#include "engine/movegen.h"
#include "engine/seeded_random.h"
#include "engine/tools/draw_rules.h"

namespace engine {

GameRecord playGame(const Position& opening, const MatchPlayer& side1, const MatchPlayer& side2, uint64_t seed,
                    const SearchObserver& observe, SearchMemory* memory) {
    SearchMemory own;
    SearchMemory& kept = memory ? *memory : own;
    SeededRandom random(seed);
    std::vector<Position> earlier;
    DrawRules draws;
    Position p = opening;
    draws.add(p, true);
    for (int ply = 0; ply < kDrawAfterPlies; ++ply) {
        const std::vector<Move> moves = legalMoves(p);
        if (moves.empty()) return {Outcome::Draw, ply};
        const MatchPlayer& mover = p.sideToMove == 1 ? side1 : side2;
        Move m;
        if (mover.random) {
            m = moves[random.below(static_cast<int>(moves.size()))];
        } else {
            const auto start = std::chrono::steady_clock::now();
            SearchSettings settings = mover.settings;
            settings.drawRules = true;
            const SearchResult r = search(kept, earlier, p, settings);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (observe) observe(p, r, seconds);
            m = r.move;
        }
        if (takesKing(p, m)) return {p.sideToMove == 1 ? Outcome::Side1Wins : Outcome::Side2Wins, ply + 1};
        // Worked out before p is overwritten, because it depends on the position the move is made
        // from.
        const bool resets = DrawRules::resets(p, m);
        earlier.push_back(p);
        p = applyMove(p, m);
        draws.add(p, resets);
        if (draws.drawn()) return {Outcome::Draw, ply + 1};
    }
    return {Outcome::Draw, kDrawAfterPlies};
}

}  // namespace engine
