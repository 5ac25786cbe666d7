/*
 * Picks winning start positions out of a built ending table and plays them out, the search moving
 * for the side that starts and the table for the other. A start comes back from wonPositions, goes
 * into playWonEnding, and each defending move there comes from perfectMove. The game loop keeps
 * two records of the positions passed, one for the search and one for judging draws, and both must
 * follow every move.
 */
#include "engine/tools/ending_play.h"

#include <chrono>
#include <map>

#include "engine/movegen.h"
#include "engine/seeded_random.h"
#include "engine/tools/draw_rules.h"

namespace engine {

namespace {

// XOR with 56 flips the rank and keeps the file (12 becomes 52); negated pieces and 3 - sideToMove
// swap the sides to match, so the mover's prospects stay the same.
Position seenFromTheOtherSide(const Position& p) {
    Position f;
    for (int square = 0; square < 64; ++square) f.board[square ^ 56] = static_cast<int8_t>(-p.board[square]);
    f.sideToMove = 3 - p.sideToMove;
    return f;
}

}  // namespace

Move perfectMove(const EndingTables& tables, const Position& p) {
    Move best{};
    int bestRank = -100000;
    for (const Move& m : legalMoves(p)) {
        if (takesKing(p, m)) return m;
        // The probe speaks for the opponent, who moves next: his loss in 4 plies ranks 9996, in 6
        // only 9994. A position without a table counts as a draw.
        const int v = tables.probe(applyMove(p, m)).value_or(0);
        // Ranked for the mover: a win, the sooner the better; a draw; a loss, the later the better.
        const int rank = moverLoses(v) ? 10000 - v : v == 0 ? 0 : -10000 + v;
        if (rank > bestRank) bestRank = rank, best = m;
    }
    return best;
}

EndingGame playWonEnding(SearchMemory& memory, const Position& start, const SearchSettings& settings) {
    EndingGame game;
    game.optimum = memory.endings().probe(start).value_or(0);
    SearchSettings s = settings;
    s.drawRules = true;
    const int attacker = start.sideToMove;
    std::vector<Position> earlier;
    DrawRules draws;
    Position p = start;
    draws.add(p, true);
    for (int ply = 0; ply < kLongestEndingGame; ++ply) {
        if (legalMoves(p).empty()) break;
        Move m;
        if (p.sideToMove == attacker) {
            const auto t0 = std::chrono::steady_clock::now();
            m = search(memory, earlier, p, s).move;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++game.engineMoves;
            game.thinkSeconds += seconds;
            game.longestThink = std::max(game.longestThink, seconds);
        } else {
            // A capture or promotion may have led into another ending, so its table is made ready
            // before the probe, outside the timed part.
            memory.endings().prepare(p);
            m = perfectMove(memory.endings(), p);
        }
        game.plies = ply + 1;
        if (takesKing(p, m)) {
            game.won = p.sideToMove == attacker;
            return game;
        }
        // Must be read from the board before the move, so ahead of the assignment to p.
        const bool resets = DrawRules::resets(p, m);
        // Holds only positions before p, oldest first, as search expects.
        earlier.push_back(p);
        p = applyMove(p, m);
        draws.add(p, resets);
        if (draws.drawn()) return game;
    }
    return game;
}

std::vector<Position> wonPositions(const EndingTables& tables, std::string_view ending, int count, uint64_t seed) {
    std::vector<Position> chosen;
    const EndingTable* t = tables.table(ending);
    if (!t || count <= 0) return chosen;
    const size_t pieces = t->material().size() + 2;
    std::map<int, std::vector<uint32_t>> byDistance;  // side 1 (the stronger) to move and winning
    const std::vector<uint8_t>& values = t->values();
    // From three plies: a king to be taken at once is no ending to convert.
    for (size_t i = 0; i < values.size(); i += 2)
        if (values[i] != kNoPlacement && moverWins(values[i]) && values[i] >= 3)
            byDistance[values[i]].push_back(static_cast<uint32_t>(i));
    if (byDistance.empty()) return chosen;
    // The map's order makes these ascending. With 10 distances and a count of 4, the indexes taken
    // are 0, 2, 5 and 7.
    std::vector<int> distances;
    for (const auto& [d, list] : byDistance) distances.push_back(d);
    SeededRandom random(seed);
    for (int n = 0; n < count; ++n) {
        // Spread over the distances: the n-th of `count` takes its share of the range.
        const int d = distances[static_cast<size_t>(n) * distances.size() / static_cast<size_t>(count)];
        const std::vector<uint32_t>& list = byDistance[d];
        const Placement pl =
            placementAt(list[static_cast<size_t>(random.below(static_cast<int>(list.size())))], pieces);
        Position p;
        for (int i = 0; i < pl.count; ++i)
            p.board[pl.squares[i]] = i == 0   ? static_cast<int8_t>(King)
                                     : i == 1 ? static_cast<int8_t>(-King)
                                              : t->material()[i - 2];
        p.sideToMove = 1;
        chosen.push_back(n % 2 == 1 ? seenFromTheOtherSide(p) : p);
    }
    return chosen;
}

}  // namespace engine
