// The end of a game: winner line, statistics screen, frame animation, records update and save.
#include <gtest/gtest.h>

#include "core/records_table.h"
#include "end/finish_game.h"
#include "end/kill_scenes.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using namespace rftest;

void startCounts(rf::GameStats& st) {
    st.player1Kings = st.player2Kings = st.player1Queens = st.player2Queens = 1;
    st.player1Rooks = st.player2Rooks = st.player1Bishops = st.player2Bishops = 2;
    st.player1Knights = st.player2Knights = 2;
    st.player1Pawns = 8;
    st.player2Pawns = 8;
}

std::vector<float> readRecords() {
    std::vector<float> out{0};
    std::istringstream in(readFile("records.sav"));
    std::string line;
    while (std::getline(in, line)) out.push_back(std::stof(line));
    return out;
}

TEST(FinishGame, SideOneWinsTheStatisticsShowAndAllThirtyNineEntriesAreUpdated) {
    ScratchFolder folder(ScratchFolder::Enter);
    TestGame t;
    rf::GameState& s = t.g.state;
    for (int i = 1; i <= 39; ++i) s.recordsTable[i] = static_cast<float>(100 * i);
    rf::GameStats& st = s.gameStats;
    startCounts(st);
    st.player1TotalTime = 12.349f;
    st.player2TotalTime = 83.25f;
    st.player2Queens = -1;  // its own queen and a promoted one taken
    st.player2Pawns = 5;
    st.player2Knights = 1;
    st.player1Rooks = 1;
    st.player1Pawns = 7;
    t.press({"winner", "", "", "stats"});
    EXPECT_THROW(rf::killByBishop(t.g), rf::GameOver);
    EXPECT_TRUE(t.backend.keys.empty());

    const svc::Screen& winner = t.backend.screensAtKeys[0];
    EXPECT_EQ("THE BISHOP HAS KILLED THE KING", textAt(winner, 1, 4, 30));
    EXPECT_EQ(kRed, inkAt(winner, 1, 4));
    EXPECT_EQ("PLAYER ONE IS VICTORIOUS", textAt(winner, 3, 7, 24));
    EXPECT_EQ(kRed, inkAt(winner, 3, 7));

    const svc::Screen& stats = t.backend.screensAtKeys[1];
    EXPECT_EQ("Rumblefort Game Stats", textAt(stats, 2, 9, 21));
    const int titleInk = inkAt(stats, 2, 9);
    EXPECT_TRUE(titleInk >= 24 && titleInk <= 28) << titleInk;
    EXPECT_EQ("Player 1", textAt(stats, 4, 3, 8));
    EXPECT_EQ("Winner", textAt(stats, 5, 3, 6));
    EXPECT_EQ("time:  12.34 ", textAt(stats, 6, 3, 13)) << "cut to hundredths";
    // The frame's lines at x 70 and 230 cross text columns 9 and 29.
    EXPECT_EQ("Troops", textAt(stats, 8, 3, 6));
    EXPECT_EQ(" Enemy", textAt(stats, 8, 10, 6));
    EXPECT_EQ(" left ", textAt(stats, 9, 3, 6));
    EXPECT_EQ("  caught", textAt(stats, 9, 10, 8));
    EXPECT_EQ("Player 2", textAt(stats, 4, 22, 8));
    EXPECT_EQ("Loser!", textAt(stats, 5, 22, 6));
    EXPECT_EQ("time:  83.25 ", textAt(stats, 6, 22, 13));
    EXPECT_EQ("Troops", textAt(stats, 8, 23, 6));
    EXPECT_EQ(" Enemy", textAt(stats, 8, 30, 6));
    EXPECT_EQ(" left ", textAt(stats, 9, 23, 6));
    EXPECT_EQ(" caught", textAt(stats, 9, 30, 7));
    EXPECT_EQ(kRed, inkAt(stats, 4, 3));
    EXPECT_EQ(kBlue, inkAt(stats, 4, 22));
    // Count rows: side 1 at columns 7 and 15, side 2 at 27 and 35; the third cell of an own count
    // lies under a line of the frame.
    const struct {
        int row;
        const char* one;
        const char* oneCaught;
        const char* two;
        const char* twoCaught;
    } rows[] = {{11, " 1 ", " 1 ", " 0 ", " 0 "}, {14, " 1 ", " 2 ", "-1 ", " 0 "}, {16, " 2 ", " 0 ", " 2 ", " 0 "},
                {18, " 2 ", " 1 ", " 1 ", " 0 "}, {21, " 7 ", " 3 ", " 5 ", " 1 "}, {23, " 1 ", " 0 ", " 2 ", " 1 "}};
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_EQ(std::string(r.one, 2), textAt(stats, r.row, 7, 2));
        EXPECT_EQ(r.oneCaught, textAt(stats, r.row, 15, 3));
        EXPECT_EQ(std::string(r.two, 2), textAt(stats, r.row, 27, 2));
        EXPECT_EQ(r.twoCaught, textAt(stats, r.row, 35, 3));
    }
    // Piece pictures with Xor on the black screen: side 1's king at (12, 73) and (242, 73), side 2's at 77 and 177.
    EXPECT_EQ(spriteColour(1, rf::King), stats.pixel(12 + 5, 73 + 5));
    EXPECT_EQ(spriteColour(1, rf::Rook), stats.pixel(242 + 5, 168 + 5));
    EXPECT_EQ(spriteColour(2, rf::Pawn), stats.pixel(77 + 5, 150 + 5));
    EXPECT_EQ(spriteColour(2, rf::Queen), stats.pixel(177 + 5, 90 + 5));
    // The frame: every point of the grid of lines is coloured.
    for (int x = 11; x <= 310; ++x)
        for (int y : {20, 53, 73, 190}) ASSERT_NE(0, stats.pixel(x, y)) << x << "," << y;
    for (int y = 21; y <= 189; ++y)
        for (int x : {10, 160, 310}) ASSERT_NE(0, stats.pixel(x, y)) << x << "," << y;
    for (int y = 54; y <= 189; ++y)
        for (int x : {70, 230}) ASSERT_NE(0, stats.pixel(x, y)) << x << "," << y;

    // The key is looked at once per pass of 300 steps, and a pass is a flicker the eye can follow.
    const auto& polls = t.backend.pollTimes;
    ASSERT_EQ(4u, polls.size());
    const double pass = polls[2] - polls[1];
    EXPECT_GE(pass, 0.020);
    EXPECT_LE(pass, 0.100);
    std::printf("[ figures  ] one pass of the statistics frame: %.1f ms emulated\n", pass * 1000);

    const float gained[40] = {0, 12.349f, 83.25f,           // times
                              1, 1,       1,      2, 2, 7,  // side 1 left: king queen rook bishop knight pawn
                              1, 2,       0,      0, 1, 3,  // side 1 caught
                              0, -1,      2,      2, 1, 5,  // side 2 left
                              0, 0,       1,      0, 0, 1,  // side 2 caught
                              1,                            // games
                              0, 0,       1,      0, 0, 0, 0, 0, 0, 0, 0, 0};  // kills: side 1's bishop
    const std::vector<float> saved = readRecords();
    ASSERT_EQ(40u, saved.size());
    for (int i = 1; i <= 39; ++i) {
        EXPECT_FLOAT_EQ(100.0f * i + gained[i], s.recordsTable[i]) << "entry " << i;
        EXPECT_FLOAT_EQ(s.recordsTable[i], saved[i]) << "entry " << i;
    }
}

TEST(FinishGame, SideTwoWinsAndSideOnesKingIsTheOneCountedLost) {
    ScratchFolder folder(ScratchFolder::Enter);
    TestGame t;
    rf::GameState& s = t.g.state;
    s.currentColor = kBlue;
    startCounts(s.gameStats);
    t.press({"a", "b"});
    EXPECT_THROW(rf::finishGame(t.g), rf::GameOver);
    EXPECT_EQ("PLAYER TWO IS VICTORIOUS", textAt(t.backend.screensAtKeys[0], 3, 7, 24));
    EXPECT_EQ("Loser!", textAt(t.backend.screensAtKeys[1], 5, 3, 6));
    EXPECT_EQ("Winner", textAt(t.backend.screensAtKeys[1], 5, 22, 6));
    EXPECT_EQ(0, s.gameStats.player1Kings);
    EXPECT_EQ(1, s.gameStats.player2Kings);
    namespace records = rf::records;
    EXPECT_EQ(0, s.recordsTable[records::troopsLeft(1, rf::King)]);
    EXPECT_EQ(0, s.recordsTable[records::troopsCaught(1, rf::King)]);
    EXPECT_EQ(1, s.recordsTable[records::troopsLeft(2, rf::King)]);
    EXPECT_EQ(1, s.recordsTable[records::troopsCaught(2, rf::King)]);
    EXPECT_EQ(1, s.recordsTable[records::kGamesPlayed]);
}

}  // namespace
