#pragma once
// What the engine keeps from one search to the next for a program: its transposition tables (a
// search empties the one of its size by a new generation instead of clearing megabytes) and the
// ending tables built so far. The same position and level still give the same move: a search
// sees nothing an earlier one stored.
#include <map>
#include <memory>

#include "engine/ending_tables.h"
#include "engine/transposition.h"

namespace engine {

class SearchMemory {
public:
    SearchMemory() = default;
    // Searches that share ending tables already built (threads of a tool: building is not shared
    // safely, probing is).
    explicit SearchMemory(EndingTables& shared) : endings_(&shared) {}
    SearchMemory(const SearchMemory&) = delete;
    SearchMemory& operator=(const SearchMemory&) = delete;

    EndingTables& endings() { return *endings_; }
    const EndingTables& endings() const { return *endings_; }

    // The three-piece tables take a few hundredths of a second to build, a four-piece one
    // seconds and 16 MB: a memory builds those only when told to (a program that plays game
    // after game), and only without pawns (a pawn's promotions would lead into up to a dozen
    // more of them first: a minute). Other endings are played by the search, which uses the
    // tables built so far where its lines reach them.
    void buildFourPieceEndings(bool on) { fourPieces_ = on; }
    // Builds the table of p's ending where allowed; whether p's ending is tabled now.
    bool prepareEnding(const Position& p, const std::function<void()>& poll) {
        const std::optional<std::string> name = endingName(p);
        if (!name) return false;
        const bool fourPieces = name->size() > 4;  // "KQvKR": a letter a piece and the 'v'
        if (fourPieces && !endings_->table(*name) && (!fourPieces_ || name->find('P') != std::string::npos))
            return false;
        return endings_->prepare(*name, poll);
    }
    // An empty table of `buckets` buckets, made the first time and emptied at every later call.
    TranspositionTable& freshTable(size_t buckets, bool twoSlots) {
        std::unique_ptr<TranspositionTable>& t = tables_[{buckets, twoSlots}];
        if (t)
            t->newSearch();
        else
            t = std::make_unique<TranspositionTable>(buckets, twoSlots);
        return *t;
    }

private:
    EndingTables own_;
    EndingTables* endings_ = &own_;
    bool fourPieces_ = false;
    std::map<std::pair<size_t, bool>, std::unique_ptr<TranspositionTable>> tables_;
};

}  // namespace engine
