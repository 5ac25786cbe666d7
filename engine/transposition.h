#pragma once
// The transposition table: what earlier searches of a position found, by position key. Each
// position maps to a bucket of two slots: the first keeps the result of the deepest search among
// those that met there, the second always takes the newest, so a deep result is not pushed out
// by the many shallow ones around it. A table is kept from search to search; each search starts
// a new generation, and entries of an older one count as empty, so that a search finds the
// table as if cleared without the cost of clearing it.
#include <algorithm>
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
    uint8_t generation = 0;  // of the search that stored it
    int16_t score = 0;
};
static_assert(sizeof(TableEntry) == 16);

class TranspositionTable {
public:
    // `buckets` is a power of two; with `twoSlots` false each bucket uses its first slot only,
    // always replaced (kept to measure what the second slot is worth).
    TranspositionTable(size_t buckets, bool twoSlots) : entries_(2 * buckets), twoSlots_(twoSlots) {}

    size_t buckets() const { return entries_.size() / 2; }
    bool twoSlots() const { return twoSlots_; }
    // Empties the table for a new search: a new generation, and only when the generations wrap
    // round, every entry cleared.
    void newSearch() {
        if (++generation_ == 0) {
            std::fill(entries_.begin(), entries_.end(), TableEntry{});
            generation_ = 1;
        }
    }

    const TableEntry* probe(uint64_t key) const {
        const TableEntry* bucket = &entries_[slotOf(key)];
        for (int i = 0; i < (twoSlots_ ? 2 : 1); ++i)
            if (used(bucket[i]) && bucket[i].key == key) return &bucket[i];
        return nullptr;
    }
    // With no move (Move{}), a move stored before for the same position is kept for ordering.
    void store(uint64_t key, Move move, int depth, Bound bound, int score) {
        TableEntry* bucket = &entries_[slotOf(key)];
        TableEntry* e = &bucket[0];
        if (twoSlots_) {
            if (bucket[1].key == key && used(bucket[1]))
                e = &bucket[1];
            else if (used(bucket[0]) && bucket[0].key != key && depth < bucket[0].depth)
                e = &bucket[1];
        }
        if (move == Move{} && e->key == key && used(*e)) move = e->move;
        *e = TableEntry{key, move, static_cast<int8_t>(depth), bound, generation_, static_cast<int16_t>(score)};
    }

private:
    bool used(const TableEntry& e) const { return e.bound != Bound::None && e.generation == generation_; }

    size_t slotOf(uint64_t key) const { return 2 * (key & (entries_.size() / 2 - 1)); }

    std::vector<TableEntry> entries_;
    bool twoSlots_;
    uint8_t generation_ = 1;
};

}  // namespace engine
