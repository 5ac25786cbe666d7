// The draw rules: a position standing a third time with the same side to move, 50 moves of each
// side without a capture or a pawn move, what resets them, and how the turn loop's view tells a
// move, a capture and a pawn's move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/draw_rules.h"
#include "game_fixture.h"

namespace {

// A board the cases tell apart by a number (the sides alternate as moves do).
rf::DrawPosition board(int id, int side) {
    rf::DrawPosition p;
    p.board[0] = static_cast<int8_t>(rf::King);
    p.board[63] = static_cast<int8_t>(-rf::King);
    p.board[1 + id % 60] = static_cast<int8_t>(rf::Knight + id / 60);  // no pawn: a pawn moved is no quiet move
    p.sideToMove = side;
    return p;
}

struct Move {
    int board;
    bool irreversible = false;
};

// `n` moves to boards never seen before, from `first` on.
std::vector<Move> quiet(int first, int n) {
    std::vector<Move> moves;
    for (int i = 0; i < n; ++i) moves.push_back({first + i});
    return moves;
}

std::vector<Move> operator+(std::vector<Move> a, const std::vector<Move>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* what;
    std::vector<Move> moves;  // after the start, board 0 with side 1 to move
    int drawnAt;              // the move (from 1) that draws; 0: none
    rf::DrawReason reason = rf::DrawReason::Repetition;
};

TEST(DrawRules, RepetitionAndTheFiftyMoveCountAsATable) {
    const Case cases[] = {
        {"the start a third time with side 1 to move", {{1}, {0}, {1}, {0}}, 4},
        {"a board that comes back with the other side to move is another position",
         {{1}, {2}, {0}, {1}, {2}, {0}, {1}, {2}, {0}, {1}, {2}, {0}},
         12},
        {"repetitions count from the position after the last capture", {{1}, {0}, {1, true}, {0}, {1}, {0}, {1}}, 7},
        {"a pawn's move between cuts the repetitions off", {{1}, {0}, {1, true}, {0}}, 0},
        {"99 quiet moves are no draw", quiet(1, 99), 0},
        {"the 100th quiet move, the 50th of each side, draws", quiet(1, 100), 100, rf::DrawReason::FiftyMoves},
        {"a capture on the 60th move starts the count again",
         quiet(1, 59) + std::vector<Move>{{60, true}} + quiet(61, 100), 160, rf::DrawReason::FiftyMoves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rf::DrawRules rules;
        rules.begin(board(0, 1));
        int drawnAt = 0;
        rf::DrawReason reason{};
        for (size_t i = 0; i < c.moves.size() && drawnAt == 0; ++i) {
            const int side = i % 2 == 0 ? 2 : 1;
            if (const auto r = rules.movePlayed(board(c.moves[i].board, side), c.moves[i].irreversible)) {
                drawnAt = static_cast<int>(i) + 1;
                reason = *r;
            }
        }
        EXPECT_EQ(c.drawnAt, drawnAt);
        if (c.drawnAt != 0) {
            EXPECT_EQ(c.reason, reason);
        }
    }
}

TEST(DrawRules, ATakeBackForgetsThePositionsAfterItAndAResumedGameCountsItsFile) {
    rf::DrawRules rules;
    rules.begin(board(0, 1));
    EXPECT_FALSE(rules.movePlayed(board(1, 2), false));
    EXPECT_FALSE(rules.movePlayed(board(0, 1), false));
    EXPECT_FALSE(rules.movePlayed(board(1, 2), false));
    rules.takenBack(board(0, 1));  // two moves back: the start stood twice, as before
    EXPECT_EQ(2, rules.repetitions());
    EXPECT_EQ(2, rules.quietPlies());
    EXPECT_FALSE(rules.movePlayed(board(3, 2), false));

    rf::DrawRules resumed;
    resumed.continueFrom({board(0, 1), board(1, 2)});
    resumed.begin(board(0, 1));
    EXPECT_FALSE(resumed.movePlayed(board(1, 2), false));
    EXPECT_EQ(rf::DrawReason::Repetition, resumed.movePlayed(board(0, 1), false));
    resumed.begin(board(0, 1));  // the next game forgets the file
    EXPECT_EQ(1, resumed.repetitions());
}

// The turn loop hands over the board after the move routine: a refused move leaves it as it was.
TEST(DrawRules, TheTurnLoopsViewTellsACaptureAndAPawnsMoveFromAQuietOne) {
    using rftest::Piece;
    struct Turn {
        const char* what;
        Piece from;
        rftest::Piece to;
        int quietPliesAfter;
    };
    const Turn turns[] = {
        {"a knight's move", {1, 2, rf::Knight, 1}, {3, 3, rf::Knight, 1}, 1},
        {"the other knight's move", {8, 2, rf::Knight, 2}, {6, 3, rf::Knight, 2}, 2},
        {"a pawn's move", {2, 4, rf::Pawn, 1}, {3, 4, rf::Pawn, 1}, 0},
        {"a knight's move again", {6, 3, rf::Knight, 2}, {8, 2, rf::Knight, 2}, 1},
        {"a capture by the knight", {3, 3, rf::Knight, 1}, {7, 1, rf::Knight, 1}, 0},
    };
    rftest::TestGame t;
    t.board({{1, 5, rf::King, 1},
             {8, 5, rf::King, 2},
             {1, 2, rf::Knight, 1},
             {8, 2, rf::Knight, 2},
             {2, 4, rf::Pawn, 1},
             {7, 1, rf::Pawn, 2}});
    rf::GameState& s = t.g.state;
    rf::DrawRules rules;
    rules.begin(rf::drawPositionOf(s));
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        const int before = rules.quietPlies();
        EXPECT_FALSE(rules.turnPlayed(s, turn.from.kind)) << "a refused move (the board unchanged) is no move";
        EXPECT_EQ(before, rules.quietPlies());
        const int16_t colour = turn.from.side == 1 ? rftest::kRed : rftest::kBlue;
        s.pieceGrid[turn.from.row][turn.from.col] = s.ownerGrid[turn.from.row][turn.from.col] = 0;
        s.pieceGrid[turn.to.row][turn.to.col] = turn.to.kind;
        s.ownerGrid[turn.to.row][turn.to.col] = colour;
        s.currentColor = turn.from.side == 1 ? rftest::kBlue : rftest::kRed;
        EXPECT_FALSE(rules.turnPlayed(s, turn.from.kind));
        EXPECT_EQ(turn.quietPliesAfter, rules.quietPlies());
    }
}

}  // namespace
