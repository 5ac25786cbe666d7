// Speed of the engine: move generation, perft from the start position, and search nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/board.h"
#include "engine/move_list.h"
#include "engine/movegen.h"
#include "engine/openings.h"
#include "engine/search.h"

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

}  // namespace
