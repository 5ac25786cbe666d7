// The move protocol around the rules: turn check, refusals, the commit with its capture line,
// repaint and turn swap, the king hand-off, and the promotion menu.
#include <gtest/gtest.h>

#include "core/capture.h"
#include "core/records_table.h"
#include "end/finish_game.h"
#include "game_fixture.h"
#include "rules/move_protocol.h"
#include "rules/moves.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using namespace rftest;

using rf::Bishop;
using rf::King;
using rf::Knight;
using rf::Pawn;
using rf::Queen;
using rf::Rook;

// Plays whole moves through the move routines: a test sets up a board, puts the cursor on a piece,
// queues the walk to the target with Enter and any keys that end messages, and calls the routine
// for that kind. It then compares the grids, the turn colour, the pixels and the screens kept at
// the key polls. The table below is indexed by piece kind, with a null entry because 0 marks an
// empty square. Leftover keys show how many a routine asked for, so a missing or an extra wait is
// noticed.
void (*const kRoutines[])(rf::Game&) = {nullptr,      rf::movePawn,  rf::moveKnight, rf::moveBishop,
                                        rf::moveRook, rf::moveQueen, rf::moveKing};

// The middle of a square: inside every piece picture, away from the cursor marker.
int centre(const TestGame& t, int row, int col) { return t.pixel(31 * col + 5, 21 * row + 10); }

// Covers the full width of the top 15 pixel rows. The message line fills the first eight, and the
// board begins at row 21, so pieces cannot disturb the result.
bool bandIsBlank(const svc::Screen& screen) {
    for (int y = 0; y <= 14; ++y)
        for (int x = 0; x < 320; ++x)
            if (screen.pixel(x, y) != 0) return false;
    return true;
}

TEST(MoveProtocol, CaptureLinesStandAtTheKindsColumnAndTheMoveIsCarriedOut) {
    struct Move {
        int16_t kind;
        int toRow, toCol;  // from (4,4) for side 1; mirrored rows for side 2
        int16_t victim;
        int column;
        const char* word;
    };
    const Move moves[] = {
        {Pawn, 5, 5, Knight, 2, "PAWN"}, {Knight, 6, 5, Bishop, 2, "KNIGHT"}, {Bishop, 6, 6, Rook, 2, "BISHOP"},
        {Rook, 4, 7, Queen, 3, "ROOK"},  {Queen, 7, 4, Pawn, 2, "QUEEN"},     {King, 5, 4, Pawn, 3, "KING"},
    };
    // Indexed by the victim's kind. The king has no name here because taking him leads to a kill
    // scene instead of a capture line.
    const char* victimNames[] = {"", "PAWN", "KNIGHT", "BISHOP", "ROOK", "QUEEN"};
    for (int side = 1; side <= 2; ++side) {
        for (const Move& m : moves) {
            // Side 2 moves towards row 1, so rows are mirrored as 9 - row: the pawn's 4 to 5
            // becomes 5 to 4, still one step forward.
            const int fromRow = side == 1 ? 4 : 5, toRow = side == 1 ? m.toRow : 9 - m.toRow;
            SCOPED_TRACE(std::string(m.word) + " of side " + std::to_string(side));
            TestGame t;
            t.g.state.currentColor = side == 1 ? kRed : kBlue;
            t.board({{fromRow, 4, m.kind, side}, {toRow, m.toCol, m.victim, 3 - side}});
            t.cursorTo(fromRow, 4);
            t.pressWalk(fromRow, 4, toRow, m.toCol);
            // Enter fixes the target; "x" ends the wait that shows the capture line.
            t.press({svc::keys::kEnter, "x"});
            kRoutines[m.kind](t.g);

            // One screen is kept per key, so the walk plus 2 means that nothing else was asked
            // for.
            ASSERT_EQ(t.walk(fromRow, 4, toRow, m.toCol).size() + 2, t.backend.screensAtKeys.size());
            const svc::Screen& atKey = t.backend.screensAtKeys.back();  // waiting for "x"
            const std::string line = std::string(side == 1 ? "player 1 " : "player 2 ") + m.word +
                                     (side == 1 ? " caught player 2 " : " caught player 1 ") + victimNames[m.victim];
            // Reading starts one column early and expects a blank there, so the line must begin
            // exactly at its column.
            EXPECT_EQ(" " + line, textAt(atKey, 1, m.column - 1, 1 + static_cast<int>(line.size())));
            EXPECT_EQ(atKey.pixel(31 * m.toCol + 5, 21 * toRow + 10), spriteColour(3 - side, m.victim))
                << "the board still shows the captured piece until the key";

            const rf::GameState& s = t.g.state;
            // By now the line has been wiped, which leaves the band free for the next turn's text.
            EXPECT_TRUE(bandIsBlank(t.svc.screen()));
            EXPECT_EQ(m.kind, s.pieceGrid[toRow][m.toCol]);
            EXPECT_EQ(side == 1 ? kRed : kBlue, s.ownerGrid[toRow][m.toCol]);
            EXPECT_EQ(0, s.pieceGrid[fromRow][4]);
            EXPECT_EQ(0, s.ownerGrid[fromRow][4]);
            EXPECT_EQ(side == 1 ? kBlue : kRed, s.currentColor);
            EXPECT_EQ(spriteColour(side, m.kind), centre(t, toRow, m.toCol));
            // The square left behind must show its own board colour again at the centre, where the
            // piece was.
            EXPECT_EQ(t.squareColour(fromRow, 4), centre(t, fromRow, 4));
            // The marker is drawn again over the moved piece.
            EXPECT_EQ(spriteColour(side, m.kind) ^ 44, t.pixel(31 * m.toCol + 14, 21 * toRow + 7));
            EXPECT_EQ(static_cast<float>(toRow), s.cursorRow);
        }
    }
}

TEST(MoveProtocol, AMoveToAnEmptySquarePrintsNothingAndPassesTheTurn) {
    TestGame t;
    t.board({{1, 2, Knight, 1}});
    t.cursorTo(1, 2);
    t.pressWalk(1, 2, 3, 3);
    // No key is queued for a message: had the routine waited as it does after a capture, the
    // script would not have sufficed.
    t.press({svc::keys::kEnter});
    rf::moveKnight(t.g);
    EXPECT_TRUE(t.backend.keys.empty());
    EXPECT_EQ(std::string(40, ' '), textAt(t.svc.screen(), 1, 1, 40));
    EXPECT_EQ(Knight, t.g.state.pieceGrid[3][3]);
    EXPECT_EQ(kBlue, t.g.state.currentColor);
}

TEST(MoveProtocol, ThePieceOfTheOtherSideIsNotYourTurn) {
    TestGame t;
    t.board({{7, 4, Pawn, 2}});
    t.cursorTo(7, 4);
    // If the waiting key were also read as a cursor move, Down would take the cursor off row 7.
    // Left must stay in the queue, as the routine returns without asking for a target.
    t.press({svc::keys::kDown, svc::keys::kLeft});  // two keys: the first ends the message
    rf::movePawn(t.g);
    ASSERT_EQ(1u, t.backend.screensAtKeys.size());
    EXPECT_EQ("NOT YOUR TURN", textAt(t.backend.screensAtKeys[0], 1, 14, 13));
    EXPECT_EQ(std::string(13, ' '), textAt(t.svc.screen(), 1, 15, 13));
    EXPECT_EQ(1u, t.backend.keys.size()) << "no target is asked for";
    EXPECT_EQ(7.0f, t.g.state.cursorRow) << "the waiting key does not move the cursor";
    EXPECT_EQ(kRed, t.g.state.currentColor);
    EXPECT_EQ(Pawn, t.g.state.pieceGrid[7][4]);
}

TEST(MoveProtocol, RefusalsAndTheSameSquareChangeNothingButTheCursor) {
    struct Refusal {
        const char* name;
        int16_t kind;
        int toRow, toCol;
    };
    // Apart from the first, the targets break the shape rule of their kind on open squares, so
    // neither a blocked path nor an own piece can be the cause. Side 1's pawns move to higher
    // rows, which makes 4 to 3 backwards.
    const Refusal refusals[] = {
        {"same square", Rook, 4, 4},       {"rook on a diagonal", Rook, 6, 6}, {"queen knight jump", Queen, 6, 5},
        {"bishop on a row", Bishop, 4, 2}, {"king two squares", King, 4, 6},   {"pawn backwards", Pawn, 3, 4},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TestGame t;
        t.board({{4, 4, r.kind, 1}, {8, 8, Rook, 2}});
        t.cursorTo(4, 4);
        // A full copy taken before the call, so that both grids can be compared as a whole
        // afterwards.
        const rf::GameState before = t.g.state;
        t.pressWalk(4, 4, r.toRow, r.toCol);
        t.press({svc::keys::kEnter});
        kRoutines[r.kind](t.g);
        const rf::GameState& s = t.g.state;
        EXPECT_TRUE(t.backend.keys.empty());
        EXPECT_TRUE(s.pieceGrid == before.pieceGrid && s.ownerGrid == before.ownerGrid);
        EXPECT_EQ(kRed, s.currentColor);
        // A refusal leaves the cursor on the target, not back on the piece, so the player goes on
        // from there.
        EXPECT_EQ(static_cast<float>(r.toRow), s.cursorRow);
        EXPECT_EQ(static_cast<float>(r.toCol), s.cursorCol);
        EXPECT_EQ(spriteColour(1, r.kind), centre(t, 4, 4));
        EXPECT_EQ("           ", textAt(t.svc.screen(), 1, 1, 11));
    }
}

TEST(MoveProtocol, ABlockedPathIsRefusedWithTheFlagBackAtZeroAndTheNextMoveGoes) {
    TestGame t;
    // The way from (1,3) to (4,6) leads over (2,4) and (3,5), and the own pawn on (2,4) closes it.
    t.board({{1, 3, Bishop, 1}, {2, 4, Pawn, 1}, {1, 1, Rook, 1}});
    t.cursorTo(1, 3);
    t.pressWalk(1, 3, 4, 6);
    t.press({svc::keys::kEnter});
    rf::moveBishop(t.g);
    EXPECT_EQ(0, t.g.state.pathBlocked);
    EXPECT_EQ(Bishop, t.g.state.pieceGrid[1][3]);
    EXPECT_EQ(kRed, t.g.state.currentColor);

    // The same game goes on, as the turn has not passed. The rook's way down column 1 is open, so
    // a flag left over from the bishop would show up as a wrong refusal.
    t.cursorTo(1, 1);
    t.pressWalk(1, 1, 6, 1);
    t.press({svc::keys::kEnter});
    rf::moveRook(t.g);
    EXPECT_EQ(Rook, t.g.state.pieceGrid[6][1]);
    EXPECT_EQ(kBlue, t.g.state.currentColor);
}

TEST(MoveProtocol, RepaintTakesTheColourOfTheSquaresTopLeftPixel) {
    TestGame t;
    t.board({{5, 5, Rook, 2}});
    t.g.state.currentColor = kBlue;
    // The corner pixel of square (5,5), at (155,105), is where the repaint takes its colour from.
    // A value unlike the board's own colours proves that it is read from the screen and not worked
    // out from row and column.
    t.svc.setPixel(31 * 5, 21 * 5, 77);  // e.g. a picture that covers its own corner
    t.cursorTo(5, 5);
    t.pressWalk(5, 5, 5, 2);
    t.press({svc::keys::kEnter});
    rf::moveRook(t.g);
    // Samples the square from corner to corner, x 155 to 185 and y 105 to 125. The cursor has
    // moved on to (5,2), so its marker does not alter these pixels.
    for (int y = 21 * 5; y <= 21 * 5 + 20; y += 4)
        for (int x = 31 * 5; x <= 31 * 5 + 30; x += 5) EXPECT_EQ(77, t.pixel(x, y)) << x << "," << y;
}

TEST(MoveProtocol, TakingTheKingHandsOverToTheKillSceneWithoutCommitting) {
    ScratchFolder folder(
        ScratchFolder::Enter);  // the game's end writes records.sav here; no kill pictures: they stay black
    TestGame t;
    // The king stands seven rows away, beyond a knight's jump, so the scene expected here does not
    // depend on the shape of the move.
    t.board({{1, 2, Knight, 1}, {8, 5, King, 2}});
    t.cursorTo(1, 2);
    t.pressWalk(1, 2, 8, 5);
    t.press({svc::keys::kEnter, "a", "b"});  // winner line, statistics
    const rf::Grid pieces = t.g.state.pieceGrid;
    EXPECT_THROW(rf::moveKnight(t.g), rf::GameOver);
    EXPECT_TRUE(t.backend.keys.empty());
    // The exception leaves the routine before the commit, so the knight and the king keep their
    // squares and the turn does not pass.
    EXPECT_EQ(pieces, t.g.state.pieceGrid);
    EXPECT_EQ(kRed, t.g.state.currentColor);
    EXPECT_EQ(1, t.g.state.recordsTable[rf::records::kingsKilled(1, Knight)]);
    // The last two screens belong to "a" and "b". The one at "a", the winner line, still carries
    // the scene's message.
    EXPECT_EQ("THE KNIGHT HAS KILLED THE KING", textAt(t.backend.screensAtKeys.end()[-2], 1, 4, 30));
    EXPECT_TRUE(std::filesystem::exists("records.sav"));
}

TEST(Promotion, OnlyTheKeysOneToFourChooseAndTheOwnersPieceIsDrawn) {
    const std::pair<const char*, int16_t> choices[] = {{"1", Knight}, {"2", Bishop}, {"3", Rook}, {"4", Queen}};
    for (int owner = 1; owner <= 2; ++owner) {
        for (const auto& [key, kind] : choices) {
            SCOPED_TRACE(std::string("key ") + key + ", side " + std::to_string(owner));
            TestGame t;
            const int row = owner == 1 ? 8 : 1;
            t.board({{row, 3, Pawn, owner}});
            // The menu runs after the turn swap, so the new piece must take its side from the
            // pawn's square; the turn colour would give it to the opponent.
            t.g.state.currentColor = owner == 1 ? kBlue : kRed;  // the turn has passed already
            t.cursorTo(row, 3);
            // Seven entries that must be ignored, the empty poll among them, come before the one
            // that chooses.
            t.press({"0", "5", "a", "Q", svc::keys::kUp, svc::keys::kEnter, "", key});
            rf::choosePromotion(t.g);
            EXPECT_TRUE(t.backend.keys.empty());
            const svc::Screen& menu = t.backend.screensAtKeys.front();
            EXPECT_EQ("4=Q", textAt(menu, 2, 1, 3));
            EXPECT_EQ("3=R", textAt(menu, 3, 1, 3));
            EXPECT_EQ("2=B", textAt(menu, 4, 1, 3));
            EXPECT_EQ("1=K", textAt(menu, 5, 1, 3));
            int menuPixel = 0;
            // Looks for the first lit pixel in the cell of text row 2, column 1, which covers x 0
            // to 7 and y 8 to 15, so the check does not rely on the shape of the digit.
            for (int x = 0; x < 8 && !menuPixel; ++x)
                for (int y = 8; y < 16 && !menuPixel; ++y) menuPixel = menu.pixel(x, y);
            EXPECT_EQ(44, menuPixel) << "the menu is in the cursor colour";
            EXPECT_EQ("   ", textAt(t.svc.screen(), 2, 1, 3));
            EXPECT_EQ(kind, t.g.state.pieceGrid[row][3]);
            EXPECT_EQ(owner == 1 ? kRed : kBlue, t.g.state.ownerGrid[row][3]);
            EXPECT_EQ(spriteColour(owner, kind), centre(t, row, 3));
            // The marker is combined with the picture by exclusive or: a sprite pixel of 1 reads 1
            // ^ 44 = 45. Drawing it a second time would bring the 1 back, so an even number of
            // drawings fails here.
            EXPECT_EQ(spriteColour(owner, kind) ^ 44, t.pixel(31 * 3 + 14, 21 * row + 7)) << "marker drawn again";
            EXPECT_EQ(static_cast<float>(row), t.g.state.cursorRow) << "the arrow key was ignored";
        }
    }
}

TEST(Promotion, APawnCapturingOntoTheLastRowIsBookedMovedThenPromoted) {
    TestGame t;
    t.board({{7, 3, Pawn, 1}, {8, 4, Rook, 2}});
    // Starts at 2 so that the capture must lower it to exactly 1; promoting afterwards must not
    // book anything more.
    t.g.state.gameStats.player2Rooks = 2;
    t.cursorTo(7, 3);
    t.pressWalk(7, 3, 8, 4);
    // Enter fixes the target, "x" ends the capture line and "2" picks the bishop, in the order in
    // which the routine asks.
    t.press({svc::keys::kEnter, "x", "2"});
    rf::movePawn(t.g);
    EXPECT_TRUE(t.backend.keys.empty());
    EXPECT_EQ(1, t.g.state.gameStats.player2Rooks);
    EXPECT_EQ(Bishop, t.g.state.pieceGrid[8][4]);
    EXPECT_EQ(kRed, t.g.state.ownerGrid[8][4]);
    EXPECT_EQ(kBlue, t.g.state.currentColor);
    // During the capture wait the rook still stands there; the menu comes after the pawn is drawn.
    EXPECT_EQ(spriteColour(2, Rook), t.backend.screensAtKeys.end()[-2].pixel(31 * 4 + 5, 21 * 8 + 10));
    EXPECT_EQ(spriteColour(1, Pawn), t.backend.screensAtKeys.back().pixel(31 * 4 + 5, 21 * 8 + 10));
}

TEST(Promotion, APawnTakingTheKingOnTheLastRowIsNotPromoted) {
    ScratchFolder folder(ScratchFolder::Enter);
    TestGame t;
    t.board({{2, 6, Pawn, 2}, {1, 5, King, 1}});
    t.g.state.currentColor = kBlue;
    t.cursorTo(2, 6);
    t.pressWalk(2, 6, 1, 5);
    // The pawn's scene waits for a key of its own, hence "z" before the two for the winner line
    // and the statistics. A promotion menu would take keys from this list and upset the count.
    t.press({svc::keys::kEnter, "z", "winner", "stats"});
    EXPECT_THROW(rf::movePawn(t.g), rf::GameOver);
    EXPECT_TRUE(t.backend.keys.empty());
    // Nothing was committed, so the king is still on his square and no promoted piece has replaced
    // him.
    EXPECT_EQ(King, t.g.state.pieceGrid[1][5]);
    EXPECT_EQ(1, t.g.state.recordsTable[rf::records::kingsKilled(2, Pawn)]);
}

// With both sides in one colour every piece is the mover's: nothing can be taken, and the turn
// swap keeps the colour.
TEST(MoveProtocol, EqualSideColoursAllowNoCaptureAndKeepTheTurnColour) {
    TestGame t;
    t.g.state.player2Color = kRed;
    t.board({{7, 2, Knight, 2}, {5, 3, Pawn, 1}, {8, 5, King, 2}});
    // Ownership is stored as a colour, so the squares already set up must be changed to red as
    // well; changing the side's colour alone would leave them as they were.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c)
            if (t.g.state.ownerGrid[r][c]) t.g.state.ownerGrid[r][c] = kRed;
    t.cursorTo(7, 2);
    t.pressWalk(7, 2, 5, 3);
    t.press({svc::keys::kEnter});
    // From (7,2) to (5,3) is a proper knight's jump, so ownership alone is what refuses it.
    rf::moveKnight(t.g);  // side 2's knight passes the turn check, the pawn counts as its own
    EXPECT_EQ(Pawn, t.g.state.pieceGrid[5][3]);
    EXPECT_EQ(Knight, t.g.state.pieceGrid[7][2]);

    t.cursorTo(5, 3);
    t.pressWalk(5, 3, 6, 3);
    t.press({svc::keys::kEnter});
    rf::movePawn(t.g);
    EXPECT_EQ(Pawn, t.g.state.pieceGrid[6][3]);
    // The swap goes to the other side's colour, which is red too, so the value stays although the
    // move was made.
    EXPECT_EQ(kRed, t.g.state.currentColor);
    EXPECT_TRUE(t.backend.keys.empty());
}

}  // namespace
