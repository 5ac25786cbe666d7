// The text form of positions: what it reads, what it writes, and what it refuses.
#include <gtest/gtest.h>

#include "engine/position.h"

namespace {

// Nine lines, each with its line end: eight rows and the side to move. Capitals are side 1's
// pieces and small letters side 2's.
constexpr const char* kStartText =
    "RNBQKBNR\n"
    "PPPPPPPP\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n"
    "pppppppp\n"
    "rnbqkbnr\n"
    "1\n";

TEST(PositionText, StartPositionIsWrittenRowOneFirst) {
    EXPECT_EQ(kStartText, engine::formatPosition(engine::startPosition()));
    // The squares are read directly too, which ties the letters to the stored values: side 1
    // positive, side 2 negative, rows and columns counted from 1.
    const engine::Position p = engine::startPosition();
    EXPECT_EQ(engine::King, p.board[engine::squareIndex(1, 5)]);
    EXPECT_EQ(-engine::Queen, p.board[engine::squareIndex(8, 4)]);
    EXPECT_EQ(-engine::Pawn, p.board[engine::squareIndex(7, 1)]);
    EXPECT_EQ(1, p.sideToMove);
}

TEST(PositionText, ReadsWhatItWrites) {
    // The second text has every kind of piece and side 2 to move. The third has no pieces at all,
    // so the parser must accept a board without kings.
    const char* texts[] = {
        kStartText,
        "K......k\n........\n..p.....\n...Q....\n....n...\n.....B..\n......r.\n.......P\n2\n",
        "........\n........\n........\n........\n........\n........\n........\n........\n1\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        const auto p = engine::parsePosition(text, &error);
        ASSERT_TRUE(p) << error;
        // Comparing the text rather than the position catches a square that is read and written
        // wrongly in ways that do not cancel out.
        EXPECT_EQ(text, engine::formatPosition(*p));
    }
}

TEST(PositionText, AcceptsWindowsLineEndsAndNoFinalLineEnd) {
    // Every line ends in a carriage return and line feed, the side to move included, so the return
    // must not count as a ninth column or as part of the digit.
    const auto crlf = engine::parsePosition(
        "RNBQKBNR\r\nPPPPPPPP\r\n........\r\n........\r\n........\r\n........\r\npppppppp\r\nrnbqkbnr\r\n1\r\n");
    ASSERT_TRUE(crlf);
    EXPECT_EQ(engine::startPosition(), *crlf);
    // Drops just the last character, the line end after the 1, which leaves nine lines still.
    const std::string noFinal = std::string(kStartText).substr(0, std::string(kStartText).size() - 1);
    const auto p = engine::parsePosition(noFinal);
    ASSERT_TRUE(p);
    EXPECT_EQ(engine::startPosition(), *p);
}

TEST(PositionText, RefusesMalformedTextAndSaysWhy) {
    // Eight good rows, so the cases that add to it test the ninth line alone. Adding "1\n\n" makes
    // an empty tenth line and is refused by the count, while "12" and " 1" show that the line must
    // be exactly one digit. In the last case a space is not taken for an empty square, which is
    // written as a dot.
    const std::string rows = "RNBQKBNR\nPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbnr\n";
    struct Case {
        std::string text;
        const char* expectedError;
    } cases[] = {
        {"", "expected 9 lines"},
        {rows, "expected 9 lines"},
        {rows + "1\n\n", "expected 9 lines"},
        {rows + "3\n", "side to move"},
        {rows + "12\n", "side to move"},
        {rows + " 1\n", "side to move"},
        {"RNBQKBN\nPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbnr\n1\n", "row 1"},
        {"RNBQKBNR\nPPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbnr\n1\n", "row 2"},
        {"RNBQKBNR\nPPPPPPPP\n...x....\n........\n........\n........\npppppppp\nrnbqkbnr\n1\n", "row 3, column 4"},
        {"RNBQKBNR\nPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbn \n1\n", "row 8, column 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(engine::parsePosition(c.text, &error));
        // Only a part of the message is looked for, so its wording may change as long as it still
        // names the row, the column or the line at fault.
        EXPECT_NE(std::string::npos, error.find(c.expectedError)) << error;
        EXPECT_FALSE(engine::parsePosition(c.text)) << "no error text wanted: still refused";
    }
}

}  // namespace
