#pragma once
// The transposition table: what earlier searches of a position found, by position key. Each
// position maps to a bucket of two slots: the first keeps the result of the deepest search among
// those that met there, the second always takes the newest, so a deep result is not pushed out
// by the many shallow ones around it.
#include <cstdint>
#include <vector>

#include "engine/move.h"

namespace engine {

enum class Bound : uint8_t { None, Exact, Lower, Upper };

struct TableEntry {
    uint64_t key = 0;
    Move move;  // Move{} when the search found no best move (every move failed low)
    int8_t depth = 0;
    Bound bound = Bound::None;
    int16_t score = 0;
};

class TranspositionTable {
public:
    // `buckets` is a power of two; with `twoSlots` false each bucket uses its first slot only,
    // always replaced (kept to measure what the second slot is worth).
    TranspositionTable(size_t buckets, bool twoSlots) : entries_(2 * buckets), twoSlots_(twoSlots) {}

    const TableEntry* probe(uint64_t key) const {
        const TableEntry* bucket = &entries_[slotOf(key)];
        for (int i = 0; i < (twoSlots_ ? 2 : 1); ++i)
            if (bucket[i].bound != Bound::None && bucket[i].key == key) return &bucket[i];
        return nullptr;
    }
    // With no move (Move{}), a move stored before for the same position is kept for ordering.
    void store(uint64_t key, Move move, int depth, Bound bound, int score) {
        TableEntry* bucket = &entries_[slotOf(key)];
        TableEntry* e = &bucket[0];
        if (twoSlots_) {
            if (bucket[1].key == key && bucket[1].bound != Bound::None)
                e = &bucket[1];
            else if (!(bucket[0].key == key || bucket[0].bound == Bound::None || depth >= bucket[0].depth))
                e = &bucket[1];
        }
        if (move == Move{} && e->key == key) move = e->move;
        *e = TableEntry{key, move, static_cast<int8_t>(depth), bound, static_cast<int16_t>(score)};
    }

private:
    size_t slotOf(uint64_t key) const { return 2 * (key & (entries_.size() / 2 - 1)); }

    std::vector<TableEntry> entries_;
    bool twoSlots_;
};

}  // namespace engine
