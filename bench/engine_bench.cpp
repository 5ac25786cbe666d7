// Speed of the engine: move generation, perft from the start position, and search nodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/board.h"
#include "engine/move_list.h"
#include "engine/movegen.h"
#include "engine/openings.h"
#include "engine/search.h"
#include "engine/seeded_random.h"

namespace {

const std::vector<engine::Position>& samplePositions() {
    static const std::vector<engine::Position> positions = [] {
        std::vector<engine::Position> p = engine::matchOpenings(16);
        p.push_back(engine::startPosition());
        return p;
    }();
    return positions;
}

// The search's generator on its working board.
void BM_GenerateMoves(benchmark::State& state) {
    std::vector<engine::Board> boards;
    for (const engine::Position& p : samplePositions()) boards.emplace_back(p);
    int64_t moves = 0;
    for (auto _ : state) {
        for (const engine::Board& b : boards) {
            engine::MoveList list;
            engine::generateMoves(b, list);
            benchmark::DoNotOptimize(list.moves.data());
            moves += list.size;
        }
    }
    state.SetItemsProcessed(moves);
}
BENCHMARK(BM_GenerateMoves);

// The public list, built from a Position into a vector.
void BM_LegalMoves(benchmark::State& state) {
    int64_t moves = 0;
    for (auto _ : state) {
        for (const engine::Position& p : samplePositions()) {
            const std::vector<engine::Move> list = engine::legalMoves(p);
            benchmark::DoNotOptimize(list.data());
            moves += static_cast<int64_t>(list.size());
        }
    }
    state.SetItemsProcessed(moves);
}
BENCHMARK(BM_LegalMoves);

void BM_PerftStartDepth4(benchmark::State& state) {
    const engine::Position start = engine::startPosition();
    uint64_t leaves = 0;
    for (auto _ : state) leaves += engine::perft(start, 4);
    state.SetItemsProcessed(static_cast<int64_t>(leaves));
}
BENCHMARK(BM_PerftStartDepth4)->Unit(benchmark::kMillisecond);

// Nodes a second of the search at a fixed budget, over several middle-game positions.
void BM_SearchNodes(benchmark::State& state) {
    engine::SearchSettings settings;
    settings.nodeBudget = 200000;
    uint64_t nodes = 0;
    for (auto _ : state)
        for (const engine::Position& p : samplePositions()) nodes += engine::search({}, p, settings).nodes;
    state.SetItemsProcessed(static_cast<int64_t>(nodes));
}
BENCHMARK(BM_SearchNodes)->Unit(benchmark::kMillisecond);

// The top level's whole choice, the figure behind its time a move.
void BM_TopLevelMove(benchmark::State& state) {
    const engine::Position p = samplePositions().front();
    for (auto _ : state) benchmark::DoNotOptimize(engine::chooseMove(p, engine::kMaxLevel).move);
}
BENCHMARK(BM_TopLevelMove)->Unit(benchmark::kMillisecond);

// Crowded boards, where one iteration of the search alone can take millions of nodes: the
// issue's position with pieces everywhere and seeded random boards with 26 to 32 pieces.
const std::vector<engine::Position>& crowdedPositions() {
    static const std::vector<engine::Position> positions = [] {
        std::vector<engine::Position> list = {*engine::parsePosition(
            "....n.BR\nK.bb.n.p\nnN.kBB..\np...b..p\nqn.rBN..\n.R.p....\nr.n.N..R\n.N.bB...\n1\n")};
        engine::SeededRandom random(7);
        const int8_t kinds[] = {engine::Pawn,   engine::Pawn, engine::Knight,
                                engine::Bishop, engine::Rook, engine::Queen};
        while (list.size() < 16) {
            engine::Position p;
            p.sideToMove = 1 + random.below(2);
            auto place = [&](int8_t kind, bool side1) {
                for (;;) {
                    const int square = random.below(64);
                    if (p.board[square] != 0 || (kind == engine::Pawn && engine::rowOf(square) % 7 == 1)) continue;
                    p.board[square] = side1 ? kind : static_cast<int8_t>(-kind);
                    return;
                }
            };
            place(engine::King, true);
            place(engine::King, false);
            const int pieces = 24 + random.below(7);
            for (int i = 0; i < pieces; ++i) place(kinds[random.below(6)], i % 2 == 0);
            list.push_back(p);
        }
        return list;
    }();
    return positions;
}

// The node budget of each level against the nodes searched: the largest overshoot over the
// crowded boards, as a share of the budget (0 when the budget holds).
// What a level 5 move costs before it searches: a position whose king can be taken at once, so
// that the search itself is one node. Argument 0: a fresh search each move (the tables set up
// anew); 1: the memory the game keeps from move to move.
void BM_Level5SetUp(benchmark::State& state) {
    const engine::Position p =
        *engine::parsePosition("K.......\n.k......\n........\n........\n........\n........\n........\n........\n1\n");
    engine::SearchMemory memory;
    for (auto _ : state) {
        const engine::SearchResult r = state.range(0)
                                           ? engine::chooseMoveInGame(memory, {}, p, engine::kMaxLevel, false)
                                           : engine::chooseMove(p, engine::kMaxLevel);
        benchmark::DoNotOptimize(r.move);
    }
}
BENCHMARK(BM_Level5SetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NodeBudgetOvershoot(benchmark::State& state) {
    double largest = 0;
    for (auto _ : state)
        for (const engine::Position& p : crowdedPositions())
            for (int level = engine::kMinLevel; level <= engine::kMaxLevel; ++level) {
                const uint64_t budget = engine::levelSettings(level).nodeBudget;
                const uint64_t nodes = engine::chooseMove(p, level).nodes;
                if (nodes > budget) largest = std::max(largest, static_cast<double>(nodes - budget) / budget);
            }
    state.counters["largest_overshoot"] = largest;
}
BENCHMARK(BM_NodeBudgetOvershoot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
