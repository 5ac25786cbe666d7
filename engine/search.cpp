#include "engine/search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/board.h"
#include "engine/exchange.h"
#include "engine/move_list.h"
#include "engine/movegen.h"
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
    Searcher(std::span<const Position> earlier, const Position& p, const SearchSettings& s,
             const std::function<void()>& poll)
        : board_(p),
          settings_(s),
          weights_(s.weights ? *s.weights : evalWeights()),
          poll_(poll),
          table_(tableSizeFor(s.nodeBudget), s.parts.tableBuckets) {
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
    bool threatensKing(Move m);

    Board board_;
    SearchSettings settings_;
    const EvalWeights& weights_;
    KindValues values_{};
    const std::function<void()>& poll_;
    TranspositionTable table_;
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
    if (history_.lastRepeats()) {
        countNode();
        return 0;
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
    scoreMoves(root, Move{}, 0);
    sortByScore(root);
    result.move = root.moves[0];
    for (int depth = 1; depth <= settings_.maxDepth; ++depth) {
        Move best = result.move;
        rootDepth_ = depth;
        bool completed = true;
        int score = 0;
        try {
            score = searchIteration(depth, result.score, root, best);
        } catch (const Stopped&) {
            completed = false;
        }
        // A move that beat the earlier best in full is kept even from an unfinished iteration.
        result.move = best;
        if (!completed) break;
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
    // Ten times the nodes a level; the lower levels also blur their judgement a little.
    constexpr SearchSettings kLevels[] = {
        {200, 120, 64, nullptr},  {2000, 40, 64, nullptr},   {20000, 10, 64, nullptr},
        {200000, 0, 64, nullptr}, {2000000, 0, 64, nullptr},
    };
    return kLevels[std::clamp(level, kMinLevel, kMaxLevel) - 1];
}

SearchResult search(std::span<const Position> earlier, const Position& p, const SearchSettings& settings,
                    const std::function<void()>& poll) {
    Searcher s(earlier, p, settings, poll);
    return s.run();
}

SearchResult chooseMoveInGame(std::span<const Position> earlier, const Position& p, int level,
                              const std::function<void()>& poll) {
    return search(earlier, p, levelSettings(level), poll);
}

SearchResult chooseMove(const Position& p, int level, const std::function<void()>& poll) {
    return chooseMoveInGame({}, p, level, poll);
}

}  // namespace engine
