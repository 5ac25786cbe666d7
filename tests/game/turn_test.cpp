// One turn: the cursor walk and its limits, the keys each phase takes, and the turn's time.
#include <gtest/gtest.h>

#include "core/cursor.h"
#include "game/turn.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using namespace rftest;

using svc::keys::kDown;
using svc::keys::kEnter;
using svc::keys::kLeft;
using svc::keys::kRight;
using svc::keys::kUp;

// The marker's top-left pixel (an end of the X) lies at (cursorX + 45, cursorY + 28).
int markerCorner(const TestGame& t, int row, int col) { return t.pixel(31 * col + 14, 21 * row + 7); }

TEST(MoveCursor, StepsOneSquareAndStopsAtTheEdges) {
    TestGame t;
    t.board({});
    rf::GameState& s = t.g.state;
    rf::moveCursor(t.g, kUp);
    rf::moveCursor(t.g, kLeft);
    EXPECT_EQ(1.0f, s.cursorRow);
    EXPECT_EQ(1.0f, s.cursorCol);
    for (int i = 0; i < 8; ++i) rf::moveCursor(t.g, kDown);
    for (int i = 0; i < 8; ++i) rf::moveCursor(t.g, kRight);
    EXPECT_EQ(8.0f, s.cursorRow);
    EXPECT_EQ(8.0f, s.cursorCol);
    EXPECT_EQ(147.0f, s.cursorY);
    EXPECT_EQ(217.0f, s.cursorX);
    EXPECT_EQ(t.squareColour(8, 8) ^ 44, markerCorner(t, 8, 8));
    EXPECT_EQ(t.squareColour(1, 1), markerCorner(t, 1, 1)) << "the old marker is erased";
    rf::moveCursor(t.g, kEnter);
    rf::moveCursor(t.g, "Q");
    rf::moveCursor(t.g, "H");
    EXPECT_EQ(8.0f, s.cursorRow);
    rf::moveCursor(t.g, kUp);
    rf::moveCursor(t.g, kLeft);
    EXPECT_EQ(7.0f, s.cursorRow);
    EXPECT_EQ(7.0f, s.cursorCol);
    EXPECT_EQ(t.squareColour(7, 7) ^ 44, markerCorner(t, 7, 7));
    EXPECT_EQ(t.squareColour(8, 8), markerCorner(t, 8, 8));
}

TEST(PlayTurn, AnnouncesTheSideAndIgnoresOtherKeysUntilQEndsTheProgram) {
    TestGame t;
    t.board({});
    // "H" is the scan code of the up arrow but not the key; "q" is not "Q"; Enter on an empty
    // square keeps waiting for a piece.
    t.press({"H", "q", "", kEnter, kDown, "Q"});
    EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd);
    EXPECT_EQ(2.0f, t.g.state.cursorRow);
    EXPECT_EQ(1.0f, t.g.state.cursorCol);
    const svc::Screen& first = t.backend.screensAtKeys.front();
    EXPECT_EQ("Player 1 turn", textAt(first, 1, 14, 13));
    EXPECT_EQ("Chose piece", textAt(first, 2, 15, 11));
    EXPECT_EQ(kRed, inkAt(first, 1, 14));

    TestGame blue;
    blue.board({});
    blue.g.state.currentColor = kBlue;
    blue.press({"x", "Q"});
    EXPECT_THROW(rf::playTurn(blue.g), svc::ProgramEnd);
    EXPECT_EQ("Player 2 turn", textAt(blue.backend.screensAtKeys.front(), 1, 14, 13));
    EXPECT_EQ(kBlue, inkAt(blue.backend.screensAtKeys.front(), 1, 14));
}

TEST(PlayTurn, EnterOnAPieceRunsItsRoutineAndReturns) {
    TestGame t;
    t.board({{2, 1, rf::Pawn, 1}});
    // Down to the pawn, Enter; "Q" is no key while a target is chosen; down, Enter.
    t.press({kDown, kEnter, "Q", kDown, kEnter, "left over"});
    rf::playTurn(t.g);
    EXPECT_EQ(1u, t.backend.keys.size());
    EXPECT_EQ(rf::Pawn, t.g.state.pieceGrid[3][1]);
    EXPECT_EQ(kBlue, t.g.state.currentColor);
    EXPECT_EQ("Move where?", textAt(t.backend.screensAtKeys[2], 2, 15, 11));
}

TEST(PlayTurn, AnEmptySquareAndARefusalLeaveTheTurnWithTheSameSide) {
    TestGame t;
    t.board({{1, 1, rf::Rook, 1}});
    t.press({kRight, kEnter, kLeft, kEnter, kEnter});  // empty square, then the rook back onto itself
    rf::playTurn(t.g);
    EXPECT_TRUE(t.backend.keys.empty());
    EXPECT_EQ(kRed, t.g.state.currentColor);
    EXPECT_EQ(rf::Rook, t.g.state.pieceGrid[1][1]);
}

// Side 1 spends 12.5 s on a turn whose piece goes back to its square, then side 2's turn spans
// midnight: each is charged its true length when its target is confirmed.
TEST(TurnTime, EachConfirmedTargetChargesTheTurnsLengthAlsoAcrossMidnight) {
    TestGame t;
    t.backend.timeOfDay = 24 * 3600.0 - 20;
    t.board({{1, 1, rf::Rook, 1}, {8, 1, rf::Rook, 2}});
    t.press({kEnter, kEnter});  // the rook picked up and put back: refused, but the time counts
    t.backend.skipAfterPoll[0] = 12.5;
    rf::playTurn(t.g);
    const rf::GameStats& st = t.g.state.gameStats;
    EXPECT_GE(st.player1TotalTime, 12.5f);
    EXPECT_LT(st.player1TotalTime, 12.6f);
    EXPECT_EQ(0, st.player2TotalTime);

    t.g.state.currentColor = kBlue;
    t.cursorTo(8, 1);
    t.press({kEnter, kUp, kEnter});
    t.backend.skipAfterPoll[t.backend.pollTimes.size()] = 10;  // the clock passes midnight meanwhile
    rf::playTurn(t.g);
    EXPECT_LT(t.g.state.gameStats.turnStartTime, 86400.0f);
    EXPECT_GT(t.g.state.gameStats.turnStartTime, 86300.0f);
    EXPECT_GE(st.player2TotalTime, 10.0f);
    EXPECT_LT(st.player2TotalTime, 10.1f);
    EXPECT_GE(st.player1TotalTime, 12.5f);
    EXPECT_LT(st.player1TotalTime, 12.6f);
    EXPECT_EQ(rf::Rook, t.g.state.pieceGrid[7][1]);
}

}  // namespace
