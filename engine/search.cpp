#include "engine/search.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/board.h"
#include "engine/exchange.h"
#include "engine/move_list.h"
#include "engine/movegen.h"
#include "engine/seeded_random.h"
#include "engine/table_score.h"
#include "engine/transposition.h"

namespace engine {

namespace {

constexpr int kInfinity = 32000;
constexpr int kMaxPly = 100;
constexpr uint64_t kPollInterval = 4096;
// A threatened king is answered with every move this far into the quiescence search; deeper the
// search stands pat as usual and the threat is left to the next full search.
constexpr int kEvasionPlies = 2;
// The first window of an iteration: the last score and this much either side.
constexpr int kAspiration = 40;

// Ordering of captures: the most valuable victim first, then the least valuable attacker.
constexpr int kVictimOrder[7] = {0, 1, 3, 3, 5, 9, 20};

bool isCapture(const Board& b, Move m) { return b.at(m.to) != 0; }

// Highest score first; equal scores keep their order.
void sortByScore(MoveList& list) {
    for (int i = 1; i < list.size; ++i)
        for (int j = i; j > 0 && list.scores[j] > list.scores[j - 1]; --j) {
            std::swap(list.moves[j], list.moves[j - 1]);
            std::swap(list.scores[j], list.scores[j - 1]);
        }
}

size_t tableSizeFor(uint64_t budget) {
    size_t size = 1u << 12;
    while (size < budget && size < (1u << 20)) size <<= 1;
    return size;
}

// Positions met so far, on the game and in the line being searched, for the repetition test.
class KeyHistory {
public:
    void push(uint64_t key, bool irreversible) {
        keys_.push_back(key);
        boundary_.push_back(irreversible || boundary_.empty() ? static_cast<int>(keys_.size()) - 1 : boundary_.back());
    }
    void pop() {
        keys_.pop_back();
        boundary_.pop_back();
    }
    // Plies since the last capture or pawn move.
    int quietPlies() const { return static_cast<int>(keys_.size()) - 1 - boundary_.back(); }
    bool contains(uint64_t key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }
    // Whether the last position stood earlier with the same side to move since the last capture
    // or pawn move.
    bool lastRepeats() const {
        const int last = static_cast<int>(keys_.size()) - 1;
        for (int i = last - 2; i >= boundary_[last]; i -= 2)
            if (keys_[i] == keys_[last]) return true;
        return false;
    }

private:
    std::vector<uint64_t> keys_;
    std::vector<int> boundary_;
};

// Thrown inside the search when the node budget runs out; the board is not used after it.
struct Stopped {};

class Searcher {
public:
    Searcher(SearchMemory& memory, std::span<const Position> earlier, const Position& p, const SearchSettings& s,
             const std::function<void()>& poll)
        : board_(p),
          settings_(s),
          weights_(s.weights ? *s.weights : evalWeights()),
          poll_(poll),
          memory_(memory),
          endings_(s.endings == EndingPlay::Search ? nullptr : &memory.endings()),
          table_(memory.freshTable(tableSizeFor(s.nodeBudget), s.parts.tableBuckets)) {
        for (int kind = Pawn; kind < King; ++kind) values_[kind] = weights_.weight[kMaterial + kind - 1];
        values_[King] = 50 * values_[Queen];
        for (size_t i = 0; i < earlier.size(); ++i) {
            const bool irreversible = i == 0 || changesForGood(earlier[i - 1], earlier[i]);
            history_.push(Board(earlier[i]).key(), irreversible);
        }
        history_.push(board_.key(), earlier.empty() || changesForGood(earlier.back(), p));
    }

    SearchResult run();

private:
    static bool changesForGood(const Position& before, const Position& after) {
        auto count = [](const Position& p, bool pawnsOnly) {
            int n = 0;
            for (int8_t v : p.board) n += v != 0 && (!pawnsOnly || kindOf(v) == Pawn);
            return n;
        };
        return count(before, false) != count(after, false) || count(before, true) != count(after, true);
    }

    int evaluateHere() const {
        int score = evaluate(board_, weights_);
        if (settings_.noise > 0) {
            uint64_t z = board_.key() * 0x9E3779B97F4A7C15ULL;
            z ^= z >> 29;
            score += static_cast<int>(z % static_cast<uint64_t>(2 * settings_.noise + 1)) - settings_.noise;
        }
        return score;
    }

    // A table's value at `ply` as a search score.
    static int tableScore(int value, int ply) {
        if (value == 0) return 0;
        const int score = kWinScore - (ply + value - 1);
        return moverWins(value) ? score : -score;
    }

    void countNode() {
        ++nodes_;
        if (poll_ && nodes_ % kPollInterval == 0) poll_();
        if (nodes_ >= settings_.nodeBudget) throw Stopped{};
    }

    void scoreMoves(MoveList& list, Move ttMove, int ply) const;
    static Move pickNext(MoveList& list, int i);
    void makeMove(Move m, Undo& u) {
        const bool irreversible = isCapture(board_, m) || kindOf(board_.at(m.from)) == Pawn;
        u = board_.make(m);
        history_.push(board_.key(), irreversible);
    }
    void unmakeMove(Move m, Undo u) {
        history_.pop();
        board_.unmake(m, u);
    }

    int negamax(int depth, int alpha, int beta, int ply, bool nullAllowed);
    int quiescence(int alpha, int beta, int ply, int qply);
    int searchRoot(int depth, int alpha, int beta, MoveList& root, Move& best);
    int searchIteration(int depth, int lastScore, MoveList& root, Move& best);
    int firstLook(const MoveList& root, Move& best);
    bool chooseFromTables(MoveList& root, SearchResult& result);
    bool threatensKing(Move m);

    Board board_;
    SearchSettings settings_;
    const EvalWeights& weights_;
    KindValues values_{};
    const std::function<void()>& poll_;
    SearchMemory& memory_;
    const EndingTables* endings_;
    TranspositionTable& table_;
    KeyHistory history_;
    uint64_t nodes_ = 0;
    int rootDepth_ = 0;
    std::array<std::array<Move, 2>, kMaxPly + 1> killers_{};
    std::array<std::array<std::array<int32_t, 64>, 64>, 2> historyScore_{};
};

void Searcher::scoreMoves(MoveList& list, Move ttMove, int ply) const {
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        int32_t score;
        if (m == ttMove)
            score = 1 << 30;
        else if (isCapture(board_, m) && settings_.parts.exchangeOrder) {
            // Captures that win or hold material before the quiet moves, losing ones after the
            // killers.
            const int exchange = staticExchange(board_, m, values_);
            score = (exchange >= 0 ? 1 << 28 : 1 << 25) + exchange * 8 - kindOf(board_.at(m.from));
        } else if (isCapture(board_, m))
            score = (1 << 28) + kVictimOrder[kindOf(board_.at(m.to))] * 64 - kindOf(board_.at(m.from)) +
                    (m.promotion == Queen ? 1024 : 0);
        else if (m.promotion == Queen || m.promotion == Knight)
            score = (1 << 27) + m.promotion;
        else if (ply <= kMaxPly && m == killers_[ply][0])
            score = (1 << 26) + 1;
        else if (ply <= kMaxPly && m == killers_[ply][1])
            score = 1 << 26;
        else
            score = historyScore_[board_.us()][m.from][m.to] - (m.promotion != 0 ? 1 << 20 : 0);
        list.scores[i] = score;
    }
}

Move Searcher::pickNext(MoveList& list, int i) {
    int best = i;
    for (int j = i + 1; j < list.size; ++j)
        if (list.scores[j] > list.scores[best]) best = j;
    std::swap(list.moves[i], list.moves[best]);
    std::swap(list.scores[i], list.scores[best]);
    return list.moves[i];
}

// Whether the moving piece would reach the opponent's king from the target (lines as the board
// stands; the move itself is made and checked after this cheap test).
bool Searcher::threatensKing(Move m) {
    const int king = board_.kingSquare(board_.them());
    if (king < 0) return false;
    const AttackTables& t = attackTables();
    const Bitboard occupied = board_.occupied() & ~bit(m.from);
    Bitboard reach = 0;
    switch (kindOf(board_.at(m.from))) {
        case Pawn: reach = t.pawnCaptures[board_.them()][king]; break;
        case Knight: reach = t.knight[king]; break;
        case Bishop: reach = bishopAttacks(t, king, occupied); break;
        case Rook: reach = rookAttacks(t, king, occupied); break;
        case Queen: reach = bishopAttacks(t, king, occupied) | rookAttacks(t, king, occupied); break;
        default: break;
    }
    return (reach & bit(m.to)) != 0;
}

int Searcher::quiescence(int alpha, int beta, int ply, int qply) {
    countNode();
    if (board_.canTakeKing()) return kWinScore - ply;
    if (ply >= kMaxPly) return evaluateHere();
    const bool evading = qply < kEvasionPlies && board_.kingThreatened();
    int best = -kInfinity;
    if (!evading) {
        best = evaluateHere();
        if (best >= beta) return best;
        alpha = std::max(alpha, best);
    }
    MoveList list;
    generateMoves(board_, list, evading ? Generate::All : Generate::Tactical);
    if (evading && list.size == 0) return 0;  // nothing can move: the game stands still
    scoreMoves(list, Move{}, kMaxPly + 1);
    const bool skipLosing = !evading && settings_.parts.exchangeOrder;
    for (int i = 0; i < list.size; ++i) {
        const Move m = pickNext(list, i);
        if (skipLosing && list.scores[i] < (1 << 28)) break;  // the rest lose material
        const Undo u = board_.make(m);
        const int score = -quiescence(-beta, -alpha, ply + 1, qply + 1);
        board_.unmake(m, u);
        if (score > best) {
            best = score;
            if (score >= beta) return score;
            alpha = std::max(alpha, score);
        }
    }
    // The wide knight jumps make threats to the king this game's main tactic: on the first
    // quiescence ply the quiet moves that threaten it are tried too, and answered on the next.
    if (!evading && qply == 0 && settings_.parts.quietThreats) {
        generateMoves(board_, list, Generate::All);
        for (int i = 0; i < list.size; ++i) {
            const Move m = list.moves[i];
            if (isCapture(board_, m) || m.promotion != 0 || !threatensKing(m)) continue;
            const Undo u = board_.make(m);
            const int score = board_.kingThreatened() ? -quiescence(-beta, -alpha, ply + 1, qply + 1) : -kInfinity;
            board_.unmake(m, u);
            if (score > best) {
                best = score;
                if (score >= beta) return score;
                alpha = std::max(alpha, score);
            }
        }
    }
    return best;
}

int Searcher::negamax(int depth, int alpha, int beta, int ply, bool nullAllowed) {
    if (board_.canTakeKing()) {
        countNode();
        return kWinScore - ply;
    }
    if (history_.lastRepeats() || (settings_.drawRules && history_.quietPlies() >= kQuietPliesToDraw)) {
        countNode();
        return 0;
    }
    if (endings_) {
        if (const std::optional<int> value = endings_->probe(board_)) {
            countNode();
            return tableScore(*value, ply);
        }
    }
    const bool threatened = board_.kingThreatened();
    // A threat to the king is looked at one move further, within twice the iteration's depth
    // so that threats answered by threats cannot extend a line without end.
    if (threatened && ply < 2 * rootDepth_) ++depth;
    if (depth <= 0 || ply >= kMaxPly) return quiescence(alpha, beta, ply, 0);
    countNode();

    const bool pvNode = beta - alpha > 1;
    Move ttMove{};
    if (const TableEntry* e = table_.probe(board_.key())) {
        ttMove = e->move;
        const int score = scoreFromTable(e->score, ply);
        if (!pvNode && e->depth >= depth &&
            (e->bound == Bound::Exact || (e->bound == Bound::Lower && score >= beta) ||
             (e->bound == Bound::Upper && score <= alpha)))
            return score;
    }

    // Null move: if passing still holds beta, a real move will too (not with the king threatened,
    // and not with only pawns left, where passing may be the best there is).
    const int us = board_.us();
    const bool hasPieces = (board_.sidePieces(us) & ~board_.pieces(us, Pawn) & ~board_.pieces(us, King)) != 0;
    if (nullAllowed && !pvNode && !threatened && depth >= 3 && hasPieces && evaluateHere() >= beta) {
        board_.makeNull();
        history_.push(board_.key(), true);
        const int score = -negamax(depth - 3, -beta, -beta + 1, ply + 1, false);
        history_.pop();
        board_.unmakeNull();
        if (score >= beta && score < kWinBound) return beta;
    }

    MoveList list;
    generateMoves(board_, list);
    if (list.size == 0) return 0;  // nothing can move: the game stands still
    scoreMoves(list, ttMove, ply);

    const int alphaAtStart = alpha;
    int best = -kInfinity;
    Move bestMove = list.moves[0];
    for (int i = 0; i < list.size; ++i) {
        const Move m = pickNext(list, i);
        const bool quiet = !isCapture(board_, m) && m.promotion == 0;
        Undo u;
        makeMove(m, u);
        int score;
        if (i == 0) {
            score = -negamax(depth - 1, -beta, -alpha, ply + 1, true);
        } else {
            const int reduction = depth >= 3 && i >= 3 && quiet && !threatened ? 1 + (i >= 12 && depth >= 5) : 0;
            score = -negamax(depth - 1 - reduction, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && reduction > 0) score = -negamax(depth - 1, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && score < beta) score = -negamax(depth - 1, -beta, -alpha, ply + 1, true);
        }
        unmakeMove(m, u);
        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) alpha = score;
            if (score >= beta) {
                if (quiet && ply <= kMaxPly) {
                    if (!(killers_[ply][0] == m)) killers_[ply][1] = killers_[ply][0], killers_[ply][0] = m;
                    int32_t& h = historyScore_[us][m.from][m.to];
                    h = std::min(h + depth * depth, 1 << 20);
                }
                break;
            }
        }
    }
    const Bound bound = best >= beta ? Bound::Lower : best > alphaAtStart ? Bound::Exact : Bound::Upper;
    table_.store(board_.key(), bound == Bound::Upper && settings_.parts.tableBuckets ? Move{} : bestMove, depth, bound,
                 scoreToTable(best, ply));
    return best;
}

// One iteration at the root; `best` is changed only by moves searched to the end.
int Searcher::searchRoot(int depth, int alpha, int beta, MoveList& root, Move& best) {
    for (int i = 0; i < root.size; ++i) {
        const Move m = root.moves[i];
        Undo u;
        makeMove(m, u);
        int score;
        if (i == 0) {
            score = -negamax(depth - 1, -beta, -alpha, 1, true);
        } else {
            score = -negamax(depth - 1, -alpha - 1, -alpha, 1, true);
            if (score > alpha) score = -negamax(depth - 1, -beta, -alpha, 1, true);
        }
        unmakeMove(m, u);
        root.scores[i] = score;
        if (score > alpha) {
            alpha = score;
            best = m;
            if (score >= beta) break;
        }
    }
    return alpha;
}

// One iteration: first in a narrow window around the last score, then, when the score falls
// outside it, in the full window.
int Searcher::searchIteration(int depth, int lastScore, MoveList& root, Move& best) {
    if (settings_.parts.aspiration && depth >= 4 && std::abs(lastScore) < kWinBound) {
        const int alpha = lastScore - kAspiration, beta = lastScore + kAspiration;
        Move narrowBest = best;
        const int score = searchRoot(depth, alpha, beta, root, narrowBest);
        if (score > alpha && score < beta) {
            best = narrowBest;
            return score;
        }
    }
    return searchRoot(depth, -kInfinity, kInfinity, root, best);
}

// Every move scored by the static evaluation of the position it leads to (a king left to be
// taken counts as lost): a pass that always finishes, so that even the smallest budget plays a
// move it has compared with every other. It comes before the budget: one evaluation a move.
int Searcher::firstLook(const MoveList& root, Move& best) {
    int bestScore = -kInfinity;
    for (int i = 0; i < root.size; ++i) {
        const Move m = root.moves[i];
        Undo u;
        makeMove(m, u);
        const int score = board_.canTakeKing() ? -(kWinScore - 1) : history_.lastRepeats() ? 0 : -evaluateHere();
        unmakeMove(m, u);
        if (score > bestScore) bestScore = score, best = m;
    }
    return bestScore;
}

// A tabled ending: the move by the tables (a win or a loss), or, where every move keeps a draw,
// the root cut down to the drawing moves for the search to choose among. False when the
// position is no tabled ending.
bool Searcher::chooseFromTables(MoveList& root, SearchResult& result) {
    if (!memory_.prepareEnding(board_.position(), poll_)) return false;
    struct Rated {
        Move move;
        int outcome;  // 1 won, 0 drawn, -1 lost, for the mover
        int plies;    // to the capture, this move included
        uint64_t key;
    };
    std::vector<Rated> rated;
    for (int i = 0; i < root.size; ++i) {
        Undo u;
        makeMove(root.moves[i], u);
        const std::optional<int> v = endings_->probe(board_);
        const uint64_t key = board_.key();
        unmakeMove(root.moves[i], u);
        if (!v) return false;  // a placement the tables do not hold (a pawn on its far row)
        rated.push_back({root.moves[i], moverLoses(*v) ? 1 : moverWins(*v) ? -1 : 0, *v + 1, key});
    }
    int outcome = -1;
    for (const Rated& r : rated) outcome = std::max(outcome, r.outcome);
    if (outcome == 0) {
        int kept = 0;
        for (const Rated& r : rated)
            if (r.outcome == 0) root.moves[kept++] = r.move;
        root.size = kept;
        return false;
    }
    // The best line: the shortest win or the longest loss.
    auto better = [outcome](int a, int b) { return outcome > 0 ? a < b : a > b; };
    const Rated* best = nullptr;
    for (const Rated& r : rated)
        if (r.outcome == outcome && (!best || better(r.plies, best->plies))) best = &r;
    const Rated* chosen = best;
    SeededRandom random(board_.key() ^ 0x51495053ULL);
    if (settings_.endings == EndingPlay::Converts && best->plies > kEndingSlipsFrom &&
        random.below(1000) < settings_.slipsPerMille) {
        // A slip: a move that keeps the result at most a few plies off the best line, never back
        // to a position of the game or the line.
        std::vector<const Rated*> slips;
        for (const Rated& r : rated)
            if (r.outcome == outcome && std::abs(r.plies - best->plies) <= kEndingSlipPlies &&
                !history_.contains(r.key))
                slips.push_back(&r);
        if (!slips.empty()) chosen = slips[static_cast<size_t>(random.below(static_cast<int>(slips.size())))];
    }
    result.move = chosen->move;
    result.score = outcome * (kWinScore - (chosen->plies - 1));
    result.nodes = static_cast<uint64_t>(root.size);
    result.depth = chosen->plies;
    result.fromTable = true;
    return true;
}

SearchResult Searcher::run() {
    SearchResult result;
    MoveList root;
    generateMoves(board_, root);
    if (root.size == 0) return result;
    for (int i = 0; i < root.size; ++i) {
        if (takesKing(board_.position(), root.moves[i])) {
            result.move = root.moves[i];
            result.score = kWinScore;
            result.nodes = 1;
            return result;
        }
    }
    if (endings_ && chooseFromTables(root, result)) return result;
    scoreMoves(root, Move{}, 0);
    sortByScore(root);
    result.score = firstLook(root, result.move);
    for (int depth = 1; depth <= settings_.maxDepth && nodes_ < settings_.nodeBudget; ++depth) {
        Move best = depth == 1 ? root.moves[0] : result.move;
        rootDepth_ = depth;
        bool completed = true;
        int score = 0;
        try {
            score = searchIteration(depth, result.score, root, best);
        } catch (const Stopped&) {
            completed = false;
        }
        if (!completed) {
            // From the second iteration on, a move that beat the last iteration's best in full;
            // an unfinished first iteration has no such best to beat, and the first look stands.
            if (settings_.parts.partialIterations && depth >= 2) result.move = best;
            break;
        }
        result.move = best;
        result.score = score;
        result.depth = depth;
        if (nodes_ >= settings_.nodeBudget) break;
        // A king capture found: searching on could only find a shorter one, and no shorter one
        // exists once the iteration is as deep as the capture is far.
        if (score >= kWinBound && (!settings_.parts.shortestWin || depth >= kWinScore - score)) break;
        if (score <= -kWinBound) break;
        // The best move first, the others by their scores of this iteration.
        for (int i = 0; i < root.size; ++i)
            if (root.moves[i] == best) root.scores[i] = kInfinity;
        sortByScore(root);
    }
    result.nodes = nodes_;
    return result;
}

}  // namespace

SearchSettings levelSettings(int level) {
    // Ten times the nodes a level; the lower levels also blur their judgement a little. In the
    // tabled endings level 5 plays perfectly, levels 3 and 4 convert with a slip now and then,
    // and levels 1 and 2 search as everywhere else.
    using enum EndingPlay;
    // Levels 1 and 2 play only from a finished iteration (or the first look): no move of theirs
    // comes from a search cut short.
    constexpr SearchParts kFinishedOnly{.partialIterations = false};
    constexpr SearchSettings kLevels[] = {
        {200, 120, 64, nullptr, kFinishedOnly, Search, 0}, {2000, 40, 64, nullptr, kFinishedOnly, Search, 0},
        {20000, 10, 64, nullptr, {}, Converts, 250},       {200000, 0, 64, nullptr, {}, Converts, 100},
        {2000000, 0, 64, nullptr, {}, Perfect, 0},
    };
    return kLevels[std::clamp(level, kMinLevel, kMaxLevel) - 1];
}

SearchResult search(SearchMemory& memory, std::span<const Position> earlier, const Position& p,
                    const SearchSettings& settings, const std::function<void()>& poll) {
    Searcher s(memory, earlier, p, settings, poll);
    return s.run();
}

SearchResult search(std::span<const Position> earlier, const Position& p, const SearchSettings& settings,
                    const std::function<void()>& poll) {
    SearchMemory memory;
    return search(memory, earlier, p, settings, poll);
}

SearchResult chooseMoveInGame(SearchMemory& memory, std::span<const Position> earlier, const Position& p, int level,
                              bool drawRules, const std::function<void()>& poll) {
    SearchSettings settings = levelSettings(level);
    settings.drawRules = drawRules;
    return search(memory, earlier, p, settings, poll);
}

SearchResult chooseMoveInGame(std::span<const Position> earlier, const Position& p, int level,
                              const std::function<void()>& poll) {
    return search(earlier, p, levelSettings(level), poll);
}

SearchResult chooseMove(const Position& p, int level, const std::function<void()>& poll) {
    return chooseMoveInGame({}, p, level, poll);
}

}  // namespace engine
