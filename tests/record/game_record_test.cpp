// Game files: what the writer writes the reader reads back to the same game and the same board,
// and every kind of damaged or hostile file is refused with its name, line and problem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/openings.h"
#include "record/fen.h"
#include "record/game_record.h"
#include "record/opening_choice.h"
#include "record/start_position.h"

namespace {

using rf::GameRecord;
using rf::RecordedMove;

// The parse fails with a non-fatal EXPECT, so a typo in a test's move is reported with its text
// and the test goes on with a blank move. A note is no part of the move text, so it is set on the
// record after parsing.
RecordedMove mv(const char* text, std::string comment = "") {
    std::optional<RecordedMove> m = rf::parseMoveText(text);
    EXPECT_TRUE(m) << text;
    RecordedMove out = m.value_or(RecordedMove{});
    out.comment = std::move(comment);
    return out;
}

// Takes the engine's own text: row 1 comes first, the digit of the side to move last. Capitals are
// side 1. As in mv, bad text is reported and an empty position stands in.
engine::Position position(const char* text) {
    std::string error;
    const auto p = engine::parsePosition(text, &error);
    EXPECT_TRUE(p) << error;
    return p.value_or(engine::Position{});
}

// Side 2 to move, a side-1 pawn one step from promotion, kings apart.
const char* const kPromotionPuzzle =
    "....K...\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n"
    "P.......\n"
    "....k...\n"
    "2\n";

// parseMoveText gets only the text and no board, so this covers form, not whether the rules allow
// a move. Writing each parsed move again must give the same characters, which pins one spelling
// per move.
TEST(MoveText, EachFormReadsBackAndOthersAreRefused) {
    for (const char* text : {"Nb1xe8", "b2-b4", "b7-b8=Q", "a7xb8=N", "Ke1-e2", "Qd1xd7", "Rh1-h3", "Bf1-a6"})
        EXPECT_EQ(rf::moveText(mv(text)), text);
    const RecordedMove knight = mv("Nb1xe8");
    // Squares hold the row first and the column second, the reverse of the written order: b1 is
    // {1, 2} and e8 is {8, 5}.
    EXPECT_EQ(knight.from, (rf::Square{1, 2}));
    EXPECT_EQ(knight.to, (rf::Square{8, 5}));
    EXPECT_TRUE(knight.capture);
    EXPECT_EQ(knight.kind, rf::Knight);
    // Each string breaks one point of the form: a missing - or x, a square off the board, an
    // unknown letter, a promotion to king or by a knight, a P before a pawn move, a half-written
    // promotion, or a trailing check sign.
    for (const char* text : {"", "e4", "Nb1e8", "Nb1-e9", "Xb1-e8", "i2-i4", "b2-b4=K", "Nb1-b8=Q", "b2/b4", "Pb2-b4",
                             "b2-b4=", "b2-b4Q", "Nb1xe8+"})
        EXPECT_FALSE(rf::parseMoveText(text)) << text;
}

TEST(Fen, TheStartAndAPuzzleReadBack) {
    // FEN lists row 8 first while the engine's text lists row 1 first, so the writer has to turn
    // the rows over. Side 1 becomes w with capitals. The castling and en passant fields are
    // written as dashes.
    EXPECT_EQ(rf::fenOf(engine::startPosition()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    std::string error;
    for (const engine::Position& p : {engine::startPosition(), position(kPromotionPuzzle)}) {
        const auto back = rf::parseFen(rf::fenOf(p), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, p);
    }
    // Traced from the puzzle: its last line "....k..." becomes the first rank 4k3, "P......."
    // becomes P7, and side 2 to move becomes b.
    EXPECT_EQ(rf::fenOf(position(kPromotionPuzzle)), "4k3/P7/8/8/8/8/8/4K3 b - - 0 1");
    // Variations on the start position, each damaged in one place. In "72" the run of 7 and then 2
    // reaches 9 squares, so a rank can overflow through digits as well as through letters.
    struct Bad {
        const char* fen;
        const char* problem;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w", "not 8 ranks"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w", "no piece"},
        {"rnbqkbnr/pppppppp/72/8/8/8/PPPPPPPP/RNBQKBNR w", "longer than 8"},
        {"rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "longer than 8"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "not 8 squares"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w", "no piece"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "side to move"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x", "side to move"},
    };
    for (const Bad& c : cases) {
        // Without this a parse that failed silently could pass on the message left by the case
        // before.
        error.clear();
        EXPECT_FALSE(rf::parseFen(c.fen, error)) << c.fen;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.fen << ": " << error;
    }
}

// Writer, then reader: the same record, and the board the moves lead to by the rules.
TEST(GameRecordFile, WhatIsWrittenReadsBackToTheSameGameAndBoard) {
    struct Case {
        const char* name;
        GameRecord record;
        const char* finalBoard;  // the engine's text of the position after the moves
        bool kingTaken;
    };
    // Sides are numbered 1 and 2, so entry 0 of sides and turnTimes is a filler. The value 0.1f
    // has no exact binary form, so it reads back as the same float only if the writer keeps enough
    // digits.
    GameRecord opening;
    opening.date = "2026.12.25";
    opening.time = "06:30:00";
    opening.sides = {"", "person", "computer level 3"};
    opening.turnTimes = {0, 41.5f, 0.1f};
    opening.aids = true;  // played with the aids and take backs: a resume brings them back
    opening.takebacks = true;
    opening.draws = false;  // --draws no
    // The note on side 1's second move is there to split the pair: side 2's reply after it has to
    // carry its number again, as the expected texts below check.
    opening.moves = {mv("b2-b4"), mv("c7-c5"), mv("Nb1-c3", "taken back: Ng1-f3 f7-f6"), mv("c5xb4")};

    // The shortest finished game: a side-1 knight takes the king on the first move. The result has
    // to be set by hand to agree with that, since the reader refuses a king's capture with another
    // result.
    GameRecord kill;
    kill.result = "1-0";
    kill.moves = {mv("Nb1xe8")};

    // Nothing on the board shows an agreed draw, so the result alone carries it, and kingTaken
    // stays false.
    GameRecord draw;  // both kings on the board
    draw.result = "1/2-1/2";
    draw.moves = {mv("b2-b4"), mv("g7-g5", "draw agreed")};

    // Covers a set-up position with side 2 to move, and names with quotes and a backslash, which
    // must be escaped inside a tag. The result is left at its default, written as *.
    GameRecord promotion;
    promotion.setUp = position(kPromotionPuzzle);
    promotion.openingComment = "a puzzle: side 2 moves first";
    promotion.sides = {"", "online seat \"north\"", "person \\ guest"};
    promotion.moves = {mv("Ke8-d8"), mv("a7-a8=Q"), mv("Kd8-c7")};

    const Case cases[] = {
        {"opening", opening, "R.BQKBNR\nP.PPPPPP\n..N.....\n.p......\n........\n........\npp.ppppp\nrnbqkbnr\n1\n",
         false},
        // Taking the king ends the game on the board as it stood.
        {"king taken", kill, "RNBQKBNR\nPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbnr\n1\n",
         true},
        {"drawn", draw, "RNBQKBNR\nP.PPPPPP\n........\n.P......\n......p.\n........\npppppp.p\nrnbqkbnr\n1\n", false},
        {"promotion", promotion, "....K...\n........\n........\n........\n........\n........\n..k.....\nQ.......\n1\n",
         false},
    };
    // Four checks for each record: the record itself, the board after its moves, whether a king
    // fell, and that writing the read record again gives the same text, so repeated saving does
    // not drift.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = rf::formatGameRecord(c.record);
        const rf::ReadGame back = rf::readGameRecord(text, "g.pgn");
        EXPECT_EQ(back.record, c.record) << text;
        EXPECT_EQ(engine::formatPosition(back.board.position), c.finalBoard) << text;
        EXPECT_EQ(back.board.kingTaken, c.kingTaken);
        EXPECT_EQ(rf::formatGameRecord(back.record), text);
    }
    // A note cannot close its comment early; many take backs at one move make a long note.
    kill.moves[0].comment = "} 1. b2-b4 {";
    // A PGN brace comment ends at the first closing brace, so the writer puts a closing
    // parenthesis in its place. The opening brace may stay, as these comments do not nest. Such a
    // note therefore does not read back unchanged.
    EXPECT_EQ(rf::readGameRecord(rf::formatGameRecord(kill), "g.pgn").record.moves.at(0).comment, ") 1. b2-b4 {");
    kill.moves[0].comment = "taken back: b2-b4";
    // Adds 19 characters 300 times to the first 17, giving a note of 5717. The limit of 200 that
    // the reader sets on a tag must not apply to notes.
    for (int i = 0; i < 300; ++i) kill.moves[0].comment += "; taken back: b2-b4";
    EXPECT_EQ(rf::readGameRecord(rf::formatGameRecord(kill), "g.pgn").record, kill);
    // The tags that PGN tools read, the numbering of a game that side 2 begins, and side 2's
    // move numbered again after a note.
    const struct {
        // A reference to one of the records above, which outlive this table; changing such a
        // record before the loop would change the text that is checked.
        const GameRecord& record;
        const char* expected;
    } texts[] = {
        {promotion, "[Variant \"rumblefort\"]\n"},
        {promotion, "[Result \"*\"]\n"},
        {promotion, "[SetUp \"1\"]\n"},
        {promotion, "[FEN \"4k3/P7/8/8/8/8/8/4K3 b - - 0 1\"]\n"},
        {promotion, "[Side1 \"online seat \\\"north\\\"\"]"},
        {promotion, "1... Ke8-d8 2. a7-a8=Q Kd8-c7 *\n"},
        {opening, "1. b2-b4 c7-c5 2. Nb1-c3 {taken back: Ng1-f3 f7-f6} 2... c5xb4 *\n"},
        {opening, "[Aids \"yes\"]\n[Takebacks \"yes\"]\n[Draws \"no\"]\n"},  // the options it was played with
    };
    // Each expected piece is searched for in the whole file text. For the promotion game, side 2's
    // first move takes number 1 alone as "1...", so side 1's reply begins number 2.
    for (const auto& t : texts) {
        const std::string text = rf::formatGameRecord(t.record);
        EXPECT_NE(text.find(t.expected), std::string::npos) << t.expected << "\n" << text;
    }
    EXPECT_EQ(rf::formatGameRecord(promotion).find("[Aids"), std::string::npos) << "an option off is no tag";
}

// A promotion counts no new piece; a captured promoted piece comes off its new kind.
TEST(GameRecordFile, TheTroopCountersFollowTheMovesAsTheGameCountsThem) {
    // The king walks d7, c7, b7 to reach the new queen on a8, with side 1's king moving in between
    // because the sides must alternate.
    GameRecord r;
    r.setUp = position(kPromotionPuzzle);
    r.moves = {mv("Ke8-d7"), mv("a7-a8=Q"), mv("Kd7-c7"), mv("Ke1-d1"), mv("Kc7-b7"), mv("Kd1-c1"), mv("Kb7xa8")};
    const rf::ReadGame back = rf::readGameRecord(rf::formatGameRecord(r), "g.pgn");
    // Counters are indexed by side, then by kind. The promotion on a8 leaves the pawn count at 1
    // and the queen count at 0.
    EXPECT_EQ(back.board.troops[1][rf::Pawn], 1) << "the pawn became a queen, still counted as a pawn";
    // Taking the queen lowers a count that was never raised, 0 to -1, so these counters must be
    // able to go negative.
    EXPECT_EQ(back.board.troops[1][rf::Queen], -1) << "the promoted queen was taken";
    EXPECT_EQ(back.board.troops[2][rf::King], 1);
}

std::string file(const std::string& tags, const std::string& moves) {
    return "[Variant \"rumblefort\"]\n" + tags + "\n" + moves + "\n";
}

TEST(GameRecordFile, DamagedOrHostileFilesAreRefusedWithTheFileLineAndProblem) {
    struct Case {
        std::string text;
        const char* message;  // expected in the error, which begins with the file's name
    };
    // Side 1's kings stand on d1 and e1. The FEN tag is the file's third line, and the error must
    // point there and not at the SetUp tag before it.
    const std::string twoKings = "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/3KK3 w - - 0 1\"]\n";
    const Case cases[] = {
        {"[Event \"x\"]\n\n1. e4 e5 *\n", "g.pgn:1: not a rumblefort game"},
        {"[Variant \"chess\"]\n\n*\n", "g.pgn:1: not a rumblefort game"},
        {file("[Date 2026]\n", "*"), "g.pgn:2: not a tag"},
        {file("[Date \"2026\"\n", "*"), "g.pgn:2: not a tag"},
        {file("[Date \"2026\"]\n[Date \"2027\"]\n", "*"), "g.pgn:3: the tag Date is given twice"},
        {file("[Side1 \"a\x1b[2Jb\"]\n", "*"), "g.pgn:2: the tag Side1 holds a control character"},
        {file("[Side1 \"" + std::string(300, 'a') + "\"]\n", "*"), "g.pgn:2: the tag Side1 is longer than 200"},
        {file("[Result \"draw\"]\n", "*"), "g.pgn:2: the result must be 1-0, 0-1, 1/2-1/2 or *"},
        {file("[Result \"1/2-1/2\"]\n", "1. Nb1xe8 1/2-1/2"), "a king was taken: the result is 1-0, not 1/2-1/2"},
        {file("[Time1 \"-3\"]\n", "*"), "g.pgn:2: Time1 must be a number of seconds"},
        {file("[Time2 \"nan\"]\n", "*"), "g.pgn:2: Time2 must be a number of seconds"},
        {file("[SetUp \"1\"]\n", "*"), "g.pgn:2: [SetUp \"1\"] needs a [FEN] tag"},
        {file("[Aids \"1\"]\n", "*"), "g.pgn:2: Aids must be yes or no, not 1"},
        {file("[Takebacks \"on\"]\n", "*"), "g.pgn:2: Takebacks must be yes or no, not on"},
        {file("[Draws \"\"]\n", "*"), "g.pgn:2: Draws must be yes or no, not "},
        {file(twoKings, "*"), "g.pgn:3: FEN: side 1 has 2 kings"},
        {file("[SetUp \"1\"]\n[FEN \"P3k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n", "*"),
         "g.pgn:3: FEN: a pawn stands on row 8"},
        {file("[SetUp \"1\"]\n[FEN \"8/8 w\"]\n", "*"), "g.pgn:3: FEN: "},
        {file("", "1. b2-b4\ng7-g5\n2. e4 *"), "g.pgn:5: not a move: e4"},
        {file("", "1. b2-b5 *"), "g.pgn:3: move 1 (b2-b5): the rules do not allow it"},
        {file("", "1. b7-b5 *"), "g.pgn:3: move 1 (b7-b5): no piece of side 1 stands on b7"},
        {file("", "1. Nc2-c4 *"), "g.pgn:3: move 1 (Nc2-c4): the piece on c2 is of another kind"},
        {file("", "1. Nb1-e8 *"), "it takes on e8: write x"},
        {file("", "1. Nb1xc3 *"), "nothing to take on c3"},
        {file("[Result \"1-0\"]\n", "1. Nb1xe8 g7-g6 1-0"), "move 2 (g7-g6): the game was over"},
        {file("", "1. Nb1xe8 *"), "a king was taken: the result is 1-0, not *"},
        {file("[Result \"0-1\"]\n", "1. b2-b4 0-1"), "the result is 0-1 but no king was taken"},
        {file("", "1. b2-b4 1-0"), "the moves end in 1-0 but the tag [Result] says *"},
        {file("", "1. b2-b4 * 2. b4-b5"), "text after the result *"},
        {file("", "1. b2-b4 (1. c2-c4) *"), "variations ( ) are not read"},
        {file("", "1. b2-b4 {never closed\n*"), "g.pgn:3: a comment { is never closed"},
        {file("", "1. b2-b4 *\n[Variant \"rumblefort\"]"), "a tag after the moves"},
        {file("", "1. \x01\x02\x7f-b4 *"), "not a move: \\x01\\x02\\x7F-b4"},
        {file("", std::string(rf::kLargestGameFile, ' ')), "g.pgn: larger than 1048576 bytes"},
    };
    // A case passes only if a RecordError is thrown; reading to the end is a failure, and another
    // exception type escapes and fails the test.
    for (const Case& c : cases) {
        try {
            rf::readGameRecord(c.text, "g.pgn");
            // Cut to 200 characters because one input is over a megabyte.
            ADD_FAILURE() << "read: " << c.text.substr(0, 200);
        } catch (const rf::RecordError& e) {
            // Searched for anywhere, since some expected messages leave out the file and line.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << c.message;
            // rfind with position 0 can match only at the very start, so this requires the file's
            // name to come first.
            EXPECT_EQ(std::string(e.what()).rfind("g.pgn", 0), 0u) << e.what();
            // Bounds how much of the input an error repeats, even for a tag of 300 characters.
            EXPECT_LT(std::string(e.what()).size(), 200u) << "short, even for a long input";
        }
    }
}

TEST(GameRecordFile, PgnThatOtherToolsWriteIsRead) {
    // Packs in what the project's writer does not produce here: a % line, a space and carriage
    // return after a tag, an unrelated tag, a ; comment, a move number with no space after it, and
    // a $ mark.
    const std::string text =
        "% written by hand\n[Variant \"rumblefort\"] \r\n[Event \"club\"]\n[Result \"1-0\"]\n\n"
        "; a line comment\n1.b2-b4 $1 g7-g5 {a note} 2. Nb1xe8 1-0\n";
    const rf::ReadGame back = rf::readGameRecord(text, "g.pgn");
    // Fatal, because the next line indexes the second move.
    ASSERT_EQ(back.record.moves.size(), 3u);
    EXPECT_EQ(back.record.moves[1].comment, "a note");
    EXPECT_TRUE(back.board.kingTaken);
}

// One function takes both formats. A game file gives the position after its last move, not the one
// it began at.
TEST(StartPosition, PositionTextOrAGameFileIsReadAndPositionsNoGameCanBeginAtAreRefused) {
    const engine::Position fromText = rf::readStartPosition(kPromotionPuzzle, "p.txt");
    EXPECT_EQ(fromText, position(kPromotionPuzzle));

    GameRecord r;
    r.moves = {mv("b2-b4"), mv("g7-g5")};
    const engine::Position fromGame = rf::readStartPosition(rf::formatGameRecord(r), "g.pgn");
    // Two moves were played, one by each side, so side 1 is to move again.
    EXPECT_EQ(fromGame.sideToMove, 1);
    // squareIndex takes the row first: (4, 2) is b4, where the first move put the pawn.
    EXPECT_EQ(fromGame.board[engine::squareIndex(4, 2)], engine::Pawn);
    // The UTF-8 byte-order mark an editor may put first is skipped, as key scripts skip it.
    const std::string mark = "\xEF\xBB\xBF";
    // The mark is tried before both formats, since it stands ahead of the text that tells them
    // apart.
    EXPECT_EQ(rf::readStartPosition(mark + kPromotionPuzzle, "p.txt"), fromText);
    EXPECT_EQ(rf::readStartPosition(mark + rf::formatGameRecord(r), "g.pgn"), fromGame);

    // A king the side to move can take at once is a puzzle, not a fault.
    EXPECT_NO_THROW(
        rf::readStartPosition("....K...\n........\n....k...\n........\n........\n........\n........\n"
                              "........\n1\n",
                              "p.txt"));
    // The first text line is row 1, so these pawns stand on their own side's back row. A fault in
    // a position is given with the file's name alone, one in a game file with its line as well. A
    // finished game is refused because no move can follow it.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"........\n........\n........\n........\n........\n........\n........\n....k...\n1\n",
         "p.txt: side 1 has 0 kings"},
        {"...KK...\n........\n........\n........\n........\n........\n........\n....k...\n1\n",
         "p.txt: side 1 has 2 kings"},
        {"P...K...\n........\n........\n........\n........\n........\n........\n....k...\n1\n",
         "p.txt: a pawn stands on row 1"},
        {"....K...\n........\n........\n........\n........\n........\n........\n....k..p\n2\n",
         "p.txt: a pawn stands on row 8"},
        {"hello\n", "p.txt: neither a game file nor a position"},
        {"....K...\n........\n........\n........\n........\n........\n........\n....k...\n3\n",
         "p.txt: neither a game file nor a position"},
        {file("[Result \"1-0\"]\n", "1. Nb1xe8 1-0"), "p.txt: the game is over"},
        {"[Variant \"rumblefort\"]\n\n1. b2-b9 *\n", "p.txt:3: not a move"},
    };
    for (const Case& c : cases) {
        try {
            rf::readStartPosition(c.text, "p.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const rf::RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// --opening N is checked against a count the command line knows without the engine: the list's own.
TEST(OpeningChoice, TheNumbersTheCommandLineTakesAreTheEnginesList) {
    // Two constants kept apart on purpose: adding an opening to the engine's list fails here until
    // kOpeningCount is raised to match.
    EXPECT_EQ(rf::kOpeningCount, engine::openingCount());
    // Openings are numbered from 1, so the count is also the last number. Different boards at the
    // two ends show that the number does select an opening.
    EXPECT_NE(engine::formatPosition(rf::numberedOpening(1)),
              engine::formatPosition(rf::numberedOpening(rf::kOpeningCount)));
}

}  // namespace
