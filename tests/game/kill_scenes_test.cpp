// The king-kill scenes: where the pictures go, the message and the kill counter of each scene,
// resting places, missing or short picture files, and how long each scene runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/records_table.h"
#include "end/finish_game.h"
#include "end/kill_frame.h"
#include "end/kill_scenes.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using namespace rftest;

// A picture file whose n-th number (0-based) is first + n % 200, cut after `count` numbers.
void writePicture(const char* name, int first, int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += std::to_string(first + n % 200) + "\r\n";
    writeFile(name, text);
}

int expectedPixel(int first, int height, int x, int y) { return first + ((x - 1) * height + (y - 1)) % 200; }

void writeAllPictures(int redFirst, int blueFirst) {
    for (int kind = rf::Pawn; kind <= rf::King; ++kind) {
        const rf::KillPicture p = rf::killPicture(kind);
        writePicture(p.redFile.c_str(), redFirst, p.width * p.height);
        writePicture(p.blueFile.c_str(), blueFirst, p.width * p.height);
    }
}

// Checks that the picture lies exactly on x0+1..x0+W, y0+1..y0+H, with a black rim around it.
void expectPicture(const svc::Screen& s, int first, int x0, int y0, int w, int h, bool mirrored = false) {
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int sx = mirrored ? x0 - x : x0 + x;
            ASSERT_EQ(expectedPixel(first, h, x, y), s.pixel(sx, y0 + y)) << "picture pixel " << x << "," << y;
        }
    const int left = mirrored ? x0 - w - 1 : x0, right = mirrored ? x0 : x0 + w + 1;
    for (int y = y0; y <= y0 + h + 1; ++y) {
        EXPECT_EQ(0, s.pixel(left, y));
        EXPECT_EQ(0, s.pixel(right, y));
    }
}

TEST(KillPictures, EachSceneDrawsTheLoserKingAndTheKillersPictureFromTheRightFiles) {
    ScratchFolder folder(ScratchFolder::Enter);
    writeAllPictures(1, 30);
    // The loser's king and the killer's picture (x0, y0: the corner before the first pixel).
    const struct {
        int kind;
        int kingX;
        int killerX, killerY, width, height;
        bool mirrored;  // the king's scene shows the killer's king facing the loser
    } cases[] = {
        {rf::Pawn, 210, 30, 80, 45, 81, false},    {rf::Knight, 160, 20, 60, 102, 87, false},
        {rf::Bishop, 210, 60, 60, 48, 106, false}, {rf::Rook, 210, 30, 84, 100, 76, false},
        {rf::Queen, 210, 20, 80, 47, 81, false},   {rf::King, 210, 100, 80, 61, 81, true},
    };
    for (const auto& c : cases)
        for (int side = 1; side <= 2; ++side) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + ", side " + std::to_string(side) + " kills");
            TestGame t;
            t.g.state.currentColor = side == 1 ? kRed : kBlue;
            const int loser = side == 1 ? 30 : 1, killer = side == 1 ? 1 : 30;
            rf::drawScenePictures(t.g, c.kind);
            expectPicture(t.svc.screen(), loser, c.kingX, 80, 61, 81);
            expectPicture(t.svc.screen(), killer, c.killerX, c.killerY, c.width, c.height, c.mirrored);
            EXPECT_FALSE(t.svc.isFileOpen(1) || t.svc.isFileOpen(2));
        }
}

TEST(KillPictures, AMissingShortOrBrokenFileDrawsWhatCouldBeReadAndTheRestStaysBlack) {
    ScratchFolder folder(ScratchFolder::Enter);
    writePicture("redrook.end", 1, 1000);  // short: 1000 of 7600
    writePicture("bluerook.end", 30, 7600);
    writeFile("redquen.end", "5\r\n6\r\nseven\r\n8\r\n");
    TestGame t;
    rf::drawScenePictures(t.g, rf::Rook);  // the rook at (30, 84), no king files
    for (int n = 0; n < 7600; n += 7) {
        const int x = 1 + n / 76, y = 1 + n % 76;
        ASSERT_EQ(n < 1000 ? expectedPixel(1, 76, x, y) : 0, t.pixel(30 + x, 84 + y)) << "number " << n;
    }
    rf::drawScenePictures(t.g, rf::Queen);  // at (20, 80)
    EXPECT_EQ(5, t.pixel(21, 81));
    EXPECT_EQ(6, t.pixel(21, 82));
    EXPECT_EQ(0, t.pixel(21, 83));
    EXPECT_EQ(0, t.pixel(21, 84)) << "reading stops at the first bad number";
    t.svc.clearScreen();
    rf::drawScenePictures(t.g, rf::Pawn);  // at (30, 80); neither file exists
    for (int x = 31; x <= 75; x += 4) EXPECT_EQ(0, t.pixel(x, 100));
    EXPECT_FALSE(t.svc.isFileOpen(1) || t.svc.isFileOpen(2));
}

struct Scene {
    const char* name;
    int16_t kind;
    void (*run)(rf::Game&);
    const char* message;
    int row, column;
    bool waitsForKey;
};
const Scene kScenes[] = {
    {"pawn", rf::Pawn, rf::killByPawn, "THE PAWN HAS KILLED THE KING", 1, 5, true},
    {"knight", rf::Knight, rf::killByKnight, "THE KNIGHT HAS KILLED THE KING", 1, 4, false},
    {"bishop", rf::Bishop, rf::killByBishop, "THE BISHOP HAS KILLED THE KING", 1, 4, false},
    {"rook", rf::Rook, rf::killByRook, "THE ROOK HAS KILLED THE KING", 1, 5, false},
    {"queen", rf::Queen, rf::killByQueen, "THE QUEEN HAS KILLED THE KING", 1, 5, true},
    {"king", rf::King, rf::killByKing, "THE KING HAS KILLED THE KING", 2, 5, false},
};

TEST(KillScenes, EachSceneShowsItsMessageCountsItsKillAndEndsTheGame) {
    ScratchFolder folder(ScratchFolder::Enter);
    writeAllPictures(1, 30);  // side 1's pictures 1.., side 2's 30..
    for (int side = 1; side <= 2; ++side) {
        for (const Scene& sc : kScenes) {
            SCOPED_TRACE(std::string(sc.name) + " of side " + std::to_string(side));
            std::filesystem::remove("records.sav");  // each game on a folder of its own records
            TestGame t;
            t.g.state.currentColor = side == 1 ? kRed : kBlue;
            t.g.state.speedFactor = 2000;  // about what the calibration measures
            if (sc.waitsForKey) t.press({"", "", "enough"});
            t.press({"winner", "stats"});
            const double start = t.svc.emulatedSeconds();
            EXPECT_THROW(sc.run(t.g), rf::GameOver);
            EXPECT_TRUE(t.backend.keys.empty());
            const size_t winnerKey = sc.waitsForKey ? 3 : 0;
            const svc::Screen& end = t.backend.screensAtKeys[sc.waitsForKey ? 1 : 0];
            EXPECT_EQ(sc.message, textAt(end, sc.row, sc.column, static_cast<int>(std::string(sc.message).size())));
            EXPECT_EQ(side == 1 ? kRed : kBlue, inkAt(end, sc.row, sc.column));
            for (int i = 28; i <= 39; ++i)
                EXPECT_EQ(i == rf::records::kingsKilled(side, sc.kind) ? 1 : 0, t.g.state.recordsTable[i])
                    << "entry " << i;
            std::printf("[ figures  ] %s scene of side %d: %.2f s emulated up to the winner line\n", sc.name, side,
                        t.backend.pollTimes[winnerKey] - start);
            if (sc.kind == rf::Knight || sc.kind == rf::Bishop || sc.kind == rf::Rook) {
                EXPECT_GE(t.backend.pollTimes[winnerKey] - start, 1.0) << "an animation a player can follow";
            }

            const int killer = side == 1 ? 1 : 30, loser = side == 1 ? 30 : 1;
            auto at = [&](int x, int y) { return static_cast<int>(end.pixel(x, y)); };
            // Where the scenes leave their sprites; pictures of one colour make them easy to find.
            switch (sc.kind) {
                case rf::Knight:
                    // Sprite pixel (45, 39) of the knight is its picture's (46, 40).
                    EXPECT_EQ(expectedPixel(killer, 87, 46, 40), at(205 + 45, 61 + 39)) << "knight at (205,61)";
                    // Sprite pixel (8, 9) of the head is the king picture's (26, 9).
                    EXPECT_EQ(expectedPixel(loser, 81, 26, 9), at(112 + 8, 131 + 9)) << "head at (112,131)";
                    break;
                case rf::Rook:
                    EXPECT_EQ(expectedPixel(killer, 76, 1, 1), at(191, 86)) << "rook at (190,86)";
                    EXPECT_EQ(0, at(190, 100)) << "the spare column of the sprite";
                    EXPECT_EQ(0, at(191, 50)) << "the black track behind it";
                    break;
                case rf::King:
                    EXPECT_EQ(expectedPixel(killer, 81, 1, 1), at(99, 81)) << "the killer mirrored on the left";
                    EXPECT_EQ(250, at(240, 120)) << "the blast ends black";
                    break;
                case rf::Bishop: EXPECT_EQ(0, at(240, 120)) << "the pool swallows the king"; break;
                default: break;
            }
        }
    }
}

// Pictures that cannot be read at all (missing, or pipes that would never give a number) leave
// the scene black; it still ends, and the kill and the game are counted.
TEST(KillScenes, UnreadablePicturesStillEndTheGameAndKeepTheRecords) {
    for (const bool pipes : {false, true}) {
        SCOPED_TRACE(pipes ? "every picture a pipe" : "no pictures");
        ScratchFolder folder(ScratchFolder::Enter);
        std::string records;
        for (int i = 1; i <= 39; ++i) records += std::to_string(i) + "\r\n";
        writeFile("records.sav", records);
        if (pipes) {
            for (const char* name : {"redking.end", "blueking.end", "redrook.end", "bluerook.end"}) {
                ASSERT_EQ(::mkfifo(name, 0644), 0) << name;
            }
        }
        TestGame t;
        for (int i = 1; i <= 39; ++i) t.g.state.recordsTable[i] = static_cast<float>(i);
        t.g.state.recordsOnDisk = t.g.state.recordsTable;  // as loaded
        t.g.state.currentColor = kBlue;
        t.press({"winner", "stats"});
        EXPECT_THROW(rf::killByRook(t.g), rf::GameOver);
        const std::string saved = readFile("records.sav");
        EXPECT_NE(std::string::npos, saved.find("\r\n38\r\n")) << "entry 37 went from 37 to 38:\n" << saved;
        EXPECT_EQ(0u, saved.find("1\r\n2\r\n3\r\n"));
        if (pipes) {
            EXPECT_TRUE(std::filesystem::is_fifo("redking.end"));
        }
    }
}

}  // namespace
