// The aids for new players: the marks are the squares the rules accept and go away exactly, the
// line under the screens that wait for a key, the keys typed before the logo.
#include "core/aids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/board.h"
#include "core/cursor.h"
#include "core/key_wait.h"
#include "game/turn.h"
#include "game_fixture.h"
#include "menus/intro.h"
#include "rules/accepted_moves.h"
#include "scratch_folder.h"

namespace rftest {
namespace {

using svc::keys::kDown;
using svc::keys::kEnter;
using svc::keys::kRight;

// A target's mark covers its square's top-left pixel; the origin's frame does too.
int cornerOf(const TestGame& t, int row, int col) { return t.pixel(31 * col, 21 * row); }

// The verdict of the rules for the piece on `from` moving to `to`, its owner to move.
bool rulesAccept(const rf::GameState& state, rf::Square from, rf::Square to) {
    rf::GameState s = state;
    s.currentColor = s.ownerGrid[from.row][from.col];
    return rf::verdictOf(s, from.row, from.col, to.row, to.col) != rf::Verdict::Refused;
}

TEST(AidsMarks, EverySquareTheRulesAcceptAndNoOther) {
    const struct {
        std::vector<Piece> pieces;
        rf::Square piece;
        int accepted;  // how many squares the rules accept
        const char* what;
    } cases[] = {
        {{{4, 4, rf::Rook, 1}}, {4, 4}, 14, "a rook on an empty board"},
        {{{4, 4, rf::Bishop, 1}}, {4, 4}, 13, "a bishop"},
        {{{4, 4, rf::Queen, 2}}, {4, 4}, 27, "side 2's queen"},
        {{{4, 4, rf::King, 1}}, {4, 4}, 8, "a king"},
        {{{4, 4, rf::Knight, 1}}, {4, 4}, 23, "a knight: its jumps and every square 0 or 3+ rows and columns away"},
        {{{4, 4, rf::Rook, 2}, {4, 6, rf::Pawn, 2}, {2, 4, rf::Pawn, 1}},
         {4, 4},
         10,
         "blocked by its own, takes the other"},
        {{{2, 3, rf::Pawn, 1}, {3, 4, rf::Knight, 2}}, {2, 3}, 3, "a pawn at its start, a capture beside"},
        {{{7, 5, rf::Pawn, 2}, {6, 5, rf::Pawn, 1}}, {7, 5}, 0, "a pawn that cannot move"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        t.board({});
        for (const Piece& p : c.pieces) {  // board() takes a braced list only
            t.g.state.pieceGrid[p.row][p.col] = p.kind;
            t.g.state.ownerGrid[p.row][p.col] = p.side == 1 ? kRed : kBlue;
            rf::drawPiece(t.g, p.side, p.kind, 31 * p.col, 21 * p.row);
        }
        const std::vector<uint8_t> period = t.screen().pixels();
        rf::Aids aids;
        t.g.aids = &aids;
        aids.markReach(t.g, c.piece.row, c.piece.col);
        int marked = 0;
        for (int r = 1; r <= 8; ++r)
            for (int col = 1; col <= 8; ++col) {
                if (r == c.piece.row && col == c.piece.col) continue;
                const bool accepted = rulesAccept(t.g.state, c.piece, {r, col});
                const bool taken = t.g.state.pieceGrid[r][col] != rf::Empty;
                const int expected = !accepted ? t.squareColour(r, col)
                                     : taken   ? rf::kCaptureMarkColour
                                               : rf::kTargetMarkColour;
                EXPECT_EQ(cornerOf(t, r, col), expected) << r << "," << col;
                marked += accepted;
            }
        EXPECT_EQ(marked, c.accepted);
        EXPECT_EQ(cornerOf(t, c.piece.row, c.piece.col), rf::kOriginMarkColour);
        aids.clearMarks(t.g);
        EXPECT_EQ(t.screen().pixels(), period) << "the period board again";
        EXPECT_FALSE(aids.marking());
    }
}

// The marks keep clear of the cursor: walked while they stand, the board is the one walked without.
TEST(AidsMarks, TheBoardIsThePeriodOneAfterTheCursorWalkedUnderTheMarks) {
    const auto play = [](bool marks) {
        TestGame t;
        rf::Aids aids;
        t.g.aids = &aids;  // the bolder cursor in both
        t.board({{1, 1, rf::Queen, 1}, {3, 3, rf::Pawn, 2}, {1, 2, rf::Knight, 1}});
        if (marks) aids.markReach(t.g, 1, 1);
        for (const std::string& k : {kDown, kDown, kRight, kRight, kRight}) rf::moveCursor(t.g, k);
        if (marks) aids.clearMarks(t.g);
        return t.screen().pixels();
    };
    EXPECT_EQ(play(true), play(false));
}

// Through a turn: marks from the first "Move where?" poll to the enter that confirms, then the
// move routine repaints the period board (the bolder cursor taken off to compare).
TEST(AidsMarks, ShownWhileTheTargetIsChosenAndGoneBeforeTheMove) {
    const auto play = [](bool withAids) {
        TestGame t;
        t.board({{1, 1, rf::Rook, 1}, {5, 1, rf::Pawn, 2}});
        rf::Aids aids;
        if (withAids) {
            rf::toggleCursor(t.g);  // the marker drawn again with its ring
            t.g.aids = &aids;
            rf::toggleCursor(t.g);
        }
        std::vector<int> atPolls;  // the corner of (4, 1) at each poll
        t.backend.onPoll = [&](const svc::Screen& s, const std::string&) { atPolls.push_back(s.pixel(31, 84)); };
        t.press({kEnter, "", kDown, kDown, kEnter});
        rf::playTurn(t.g);
        if (withAids) aids.toggleBoldCursor(t.g);
        return std::pair{atPolls, t.screen().pixels()};
    };
    const auto [periodPolls, period] = play(false);
    const auto [aidedPolls, aided] = play(true);
    EXPECT_EQ(aided, period) << "the rook moved to (3, 1) on the period board";
    const int plain = TestGame().squareColour(4, 1), mark = rf::kTargetMarkColour;
    EXPECT_EQ(periodPolls, (std::vector<int>{plain, plain, plain, plain, plain}));
    EXPECT_EQ(aidedPolls, (std::vector<int>{plain, mark, mark, mark, mark})) << "from the first target poll";
}

// The board's pixels, below the text rows of the turn.
std::vector<uint8_t> boardOf(const svc::Screen& s) {
    return std::vector<uint8_t>(s.pixels().begin() + 21 * s.width(), s.pixels().end());
}

// While a piece is chosen, the cursor resting a second on any piece (here the other side's)
// shows its squares and frames its own; the next key takes them away before it is acted on. On an
// empty square it shows nothing.
TEST(AidsMarks, ACursorRestingOnAPieceForASecondShowsItsSquares) {
    const struct {
        const char* what;
        rftest::Piece rook;  // side 2's rook; the cursor rests on square (1, 1)
        std::vector<bool> marked, framed;
    } cases[] = {
        {"on the rook", {1, 1, rf::Rook, 2}, {false, false, false, false, true}, {false, false, false, false, true}},
        {"on an empty square", {5, 5, rf::Rook, 2}, std::vector<bool>(5, false), std::vector<bool>(5, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        t.board({c.rook});
        rf::Aids aids;
        t.g.aids = &aids;
        const std::vector<uint8_t> before = boardOf(t.screen());
        std::vector<bool> marked, framed;  // at each poll: square (4, 1) marked, square (1, 1) framed
        const int plain = t.squareColour(4, 1), under = t.screen().pixel(31, 21);
        t.backend.onPoll = [&](const svc::Screen& s, const std::string&) {
            marked.push_back(s.pixel(31, 84) != plain);
            framed.push_back(s.pixel(31, 21) != under);
        };
        // Time passes during polls 2 and 3; the game sees it from poll 3 on, and marks at the next.
        t.backend.skipAfterPoll = {{1, 0.5}, {2, 0.6}};
        t.press({"", "", "", "", "Q"});
        EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(framed, c.framed);
        EXPECT_EQ(boardOf(t.screen()), before) << "\"Q\" took them away";
    }
}

int hintPixels(const svc::Screen& s, int top, int height) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == rf::kHintColour;
    return n;
}

// "press a key" in the lowest text row the waiting screen leaves blank; none on a full screen;
// after the key the screen is as before, with whatever was drawn over the line meanwhile.
TEST(AidsHint, TheLowestBlankTextRowAndGoneAfterTheKey) {
    const struct {
        svc::ScreenMode mode;
        std::vector<std::pair<int, int>> drawn;  // rows of pixels drawn on
        int hintTop;                             // -1: no line
    } cases[] = {
        {svc::ScreenMode::LowRes256, {{0, 190}}, 192},              // the board: text row 25
        {svc::ScreenMode::LowRes256, {{0, 183}, {193, 193}}, 184},  // row 25 drawn on: row 24
        {svc::ScreenMode::LowRes256, {{0, 199}}, -1},
        {svc::ScreenMode::HighRes16, {{0, 300}}, 336},  // 14-pixel rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hintTop);
        TestGame t;
        t.svc.setScreenMode(c.mode);
        for (const auto& [top, bottom] : c.drawn) t.svc.fillBox(0, top, 10, bottom, 1);
        rf::Aids aids;
        t.g.aids = &aids;
        const std::vector<uint8_t> before = t.screen().pixels();
        int shown = 0;
        t.backend.onPoll = [&](const svc::Screen& s, const std::string&) {
            shown = c.hintTop < 0 ? hintPixels(s, 0, s.height()) : hintPixels(s, c.hintTop, 8);
            // Drawn over the line meanwhile: it stays.
            if (t.backend.polls() == 1) t.svc.setPixel(s.width() / 2, std::max(c.hintTop, 0) + 3, 3);
        };
        t.press({"", "k"});
        EXPECT_EQ(rf::waitForAnyKey(t.g), "k");
        if (c.hintTop < 0)
            EXPECT_EQ(shown, 0);
        else
            EXPECT_GT(shown, 20);
        std::vector<uint8_t> expected = before;
        expected[static_cast<size_t>(std::max(c.hintTop, 0) + 3) * t.screen().width() + t.screen().width() / 2] = 3;
        EXPECT_EQ(t.screen().pixels(), expected);
        EXPECT_FALSE(aids.hintShown());
    }
}

// Keys typed during the intro are dropped when the logo comes; without the aids the first ends
// the logo and the rest wait for the screens after it.
TEST(AidsIntro, KeysTypedBeforeTheLogoAreDropped) {
    for (const bool withAids : {false, true}) {
        ScratchFolder dir(ScratchFolder::Enter);
        writeLogo(0);
        TestGame t(TestGame::Bare);
        rf::Aids aids;
        if (withAids) t.g.aids = &aids;
        t.backend.keys = {"a", "b", "", "c", "d"};
        rf::showLogo(t.g);
        using Keys = std::deque<std::string>;
        const Keys expected = withAids ? Keys{"d"} : Keys{"b", "", "c", "d"};
        EXPECT_EQ(t.backend.keys, expected);
    }
}

}  // namespace
}  // namespace rftest
