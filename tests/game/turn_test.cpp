// One turn: the cursor walk and its limits, the keys each phase takes, and the turn's time.
#include <gtest/gtest.h>

#include "core/turn.h"
#include "game_fixture.h"

namespace rftest {
namespace {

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

}  // namespace
}  // namespace rftest
