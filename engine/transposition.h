#pragma once
// The transposition table: what earlier searches of a position found, by position key.
#include <cstdint>
#include <vector>

#include "engine/move.h"

namespace engine {

enum class Bound : uint8_t { None, Exact, Lower, Upper };

struct TableEntry {
    uint64_t key = 0;
    Move move;
    int8_t depth = 0;
    Bound bound = Bound::None;
    int16_t score = 0;
};

class TranspositionTable {
public:
    explicit TranspositionTable(size_t entriesPowerOfTwo) : entries_(entriesPowerOfTwo) {}

    const TableEntry* probe(uint64_t key) const {
        const TableEntry& e = entries_[key & (entries_.size() - 1)];
        return e.bound != Bound::None && e.key == key ? &e : nullptr;
    }
    // Keeps the deeper of two results for the same position; a new position replaces the old.
    void store(uint64_t key, Move move, int depth, Bound bound, int score) {
        TableEntry& e = entries_[key & (entries_.size() - 1)];
        if (e.key == key && e.depth > depth && bound != Bound::Exact) return;
        e = TableEntry{key, move, static_cast<int8_t>(depth), bound, static_cast<int16_t>(score)};
    }

private:
    std::vector<TableEntry> entries_;
};

}  // namespace engine
