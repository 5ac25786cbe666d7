// Booking a capture: the name after the capture line, the counters, the wait and the cleared band.
#include <gtest/gtest.h>

#include "core/capture.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using namespace rftest;

// All troop counters in one array, side 1 then side 2, kinds pawn .. queen.
std::array<float, 10> counters(const rf::GameStats& st) {
    // Kind k of side 1 sits at index k - 1 and kind k of side 2 at index k + 4; the capture test
    // relies on this to find the counter that should change. player2Pawns is converted by hand
    // because a braced list rejects a narrowing conversion to float.
    return {st.player1Pawns,        st.player1Knights, st.player1Bishops, st.player1Rooks, st.player1Queens,
            float(st.player2Pawns), st.player2Knights, st.player2Bishops, st.player2Rooks, st.player2Queens};
}

rf::GameStats startStats() {
    rf::GameStats st;
    st.player1Kings = st.player2Kings = st.player1Queens = st.player2Queens = 1;
    st.player1Rooks = st.player2Rooks = st.player1Bishops = st.player2Bishops = 2;
    st.player1Knights = st.player2Knights = 2;
    st.player1Pawns = 8;
    st.player2Pawns = 8;
    return st;
}

// Sets the mover's colour, puts a piece of the given kind under the cursor on (4,4) and leaves the
// text position just after "line", so that recordCapture appends the name there. Queue a key
// before calling this, because recordCapture waits for one.
void capture(TestGame& t, int moverSide, int16_t kind) {
    t.g.state.currentColor = moverSide == 1 ? kRed : kBlue;
    t.g.state.pieceGrid[4][4] = kind;
    t.cursorTo(4, 4);
    t.svc.setTextColor(t.g.state.currentColor);
    t.svc.locateText(1, 2);
    t.svc.printText("line", svc::PrintEnd::Stay);
    rf::recordCapture(t.g);
}

TEST(RecordCapture, NamesTheKindAndTakesItOffTheCapturedSide) {
    const char* names[] = {"", " PAWN", " KNIGHT", " BISHOP", " ROOK", " QUEEN"};
    for (int mover = 1; mover <= 2; ++mover) {
        for (int16_t kind = rf::Pawn; kind <= rf::Queen; ++kind) {
            SCOPED_TRACE(std::string(names[kind]) + " taken by side " + std::to_string(mover));
            TestGame t;
            t.g.state.gameStats = startStats();
            const auto before = counters(t.g.state.gameStats);
            t.press({svc::keys::kLeft, "next"});  // a cursor key ends the wait and does nothing else
            capture(t, mover, kind);
            ASSERT_EQ(1u, t.backend.screensAtKeys.size());
            const svc::Screen& atKey = t.backend.screensAtKeys[0];
            const std::string expected = std::string("line") + names[kind];
            EXPECT_EQ(expected + " ", textAt(atKey, 1, 2, static_cast<int>(expected.size()) + 1));
            // The text starts in column 2, so "line" fills columns 2 to 5, the blank is in column
            // 6 and column 7 holds the first letter of the name.
            EXPECT_EQ(mover == 1 ? kRed : kBlue, inkAt(atKey, 1, 7)) << "the name is in the mover's colour";
            auto after = counters(t.g.state.gameStats);
            // The counter belongs to the side that did not move. Side 1 taking a rook (kind 4)
            // gives 5 + 4 - 1 = 8, player2Rooks; side 2 taking one gives 3, player1Rooks.
            const size_t changed = (mover == 1 ? 5 : 0) + kind - 1;
            for (size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(before[i] - (i == changed ? 1 : 0), after[i]) << "counter " << i;
            EXPECT_EQ(4.0f, t.g.state.cursorCol);
            EXPECT_EQ(1u, t.backend.keys.size());
            for (int y = 0; y <= 14; ++y)
                for (int x = 0; x < 320; x += 3) ASSERT_EQ(0, t.pixel(x, y)) << "band cleared";
        }
    }
}

TEST(RecordCapture, AKingMatchesNothing) {
    TestGame t;
    t.g.state.gameStats = startStats();
    t.press({"x"});
    capture(t, 1, rf::King);
    EXPECT_EQ("line ", textAt(t.backend.screensAtKeys[0], 1, 2, 5));
    EXPECT_EQ(counters(startStats()), counters(t.g.state.gameStats));
}

TEST(RecordCapture, ASideThatLosesAPromotedQueenAsWellAsItsOwnEndsAtMinusOne) {
    TestGame t;
    t.g.state.gameStats = startStats();
    t.press({"x", "y"});
    capture(t, 1, rf::Queen);
    capture(t, 1, rf::Queen);
    // One queen less two captures is -1: the counter is not held at zero.
    EXPECT_EQ(-1, t.g.state.gameStats.player2Queens);
    EXPECT_EQ(1, t.g.state.gameStats.player1Queens);
}

}  // namespace
