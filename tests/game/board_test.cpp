// Piece pictures, the start position and the cursor marker.
#include <gtest/gtest.h>

#include "core/board.h"
#include "core/board_geometry.h"
#include "game/new_game.h"
#include "game_fixture.h"
#include "lock_probe.h"
#include "scratch_folder.h"
#include "screen_text.h"

using namespace rftest;
using rf::Bishop;
using rf::King;
using rf::Knight;
using rf::Pawn;
using rf::Queen;
using rf::Rook;

namespace {

// Must run before loadPieceImages, which builds the cursor marker in cursorColor. The numbers 113,
// 26 and 44 come back as literals in the expectations below: side 1's squares and owner marks,
// side 2's, and the marker.
void setStartColours(rf::Game& g) {
    g.state.player1Color = 113;
    g.state.player2Color = 26;
    g.state.cursorColor = 44;
}

// A picture and a mask that differ in every pixel and from every other file.
int imageValue(int side, int kind, int i) { return (i * 7 + side * 31 + kind * 13) % 256; }
// A mask value can never equal the picture value at the same place: their difference is 4i - 70
// side + 8 kind - 1, which is odd and so never a multiple of 256. A loader that mixed up the two
// files would therefore mismatch at every pixel.
int maskValue(int side, int kind, int i) { return (i * 3 + side * 101 + kind * 5 + 1) % 256; }

TEST(LoadPieceImages, CapturesEveryPictureAndMaskOfBothSides) {
    ScratchFolder dir(ScratchFolder::Enter);
    for (int side = 1; side <= 2; ++side)
        for (int kind = 1; kind <= 6; ++kind) {
            // 551 is 29 x 19, one number for each pixel of a piece.
            Picture img(551), msk(551);
            for (int i = 0; i < 551; ++i) {
                img[i] = imageValue(side, kind, i);
                msk[i] = maskValue(side, kind, i);
            }
            writeNumbers(datafiles::pictureFile(side, kind), img);
            writeNumbers(datafiles::maskFile(side, kind), msk);
        }
    TestGame rig(TestGame::Bare);
    setStartColours(rig.g);
    rf::loadPieceImages(rig.g);

    for (int side = 1; side <= 2; ++side)
        for (int kind = 1; kind <= 6; ++kind) {
            SCOPED_TRACE("side " + std::to_string(side) + " kind " + std::to_string(kind));
            const rf::PieceSprite& sp = rig.g.state.pieceSprites[side][kind];
            ASSERT_EQ(sp.image.width, 29);
            ASSERT_EQ(sp.image.height, 19);
            ASSERT_EQ(sp.mask.width, 29);
            ASSERT_EQ(sp.mask.height, 19);
            int mismatches = 0;
            for (int x = 0; x < 29; ++x)
                for (int y = 0; y < 19; ++y) {
                    // The files run down the columns: number 19x + y, counted from 0, belongs to
                    // pixel (x, y). Pixel (3, 4) is number 61. Reading along the rows would put
                    // most values in the wrong place.
                    mismatches += sp.image.at(x, y) != imageValue(side, kind, 19 * x + y);
                    mismatches += sp.mask.at(x, y) != maskValue(side, kind, 19 * x + y);
                }
            EXPECT_EQ(mismatches, 0);
        }

    // The red pictures stay on the screen: queen's picture first, pawn's mask last.
    const svc::Screen& s = rig.screen();
    EXPECT_EQ(s.pixel(42, 22), imageValue(1, Queen, 0));
    // The six pictures stand 40 pixels apart from x = 42, with their masks 25 lines lower. The
    // pawn is sixth, so its mask's last pixel is at x = 42 + 200 + 28 = 270 and y = 65, and holds
    // number 19 x 28 + 18 = 550.
    EXPECT_EQ(s.pixel(42 + 40 * 5 + 28, 47 + 18), maskValue(1, Pawn, 550));
    EXPECT_EQ(s.pixel(42 + 40 * 1 + 3, 22 + 4), imageValue(1, King, 19 * 3 + 4));

    // The cursor marker: an X with a small circle, in the cursor colour on 0.
    const svc::SpriteImage& cur = rig.g.state.cursorSprite;
    ASSERT_EQ(cur.width, 7);
    ASSERT_EQ(cur.height, 7);
    // Both diagonals of the 7 x 7 sprite form the X; they share the centre pixel (3, 3).
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cur.at(i, i), 44);
        EXPECT_EQ(cur.at(6 - i, i), 44);
    }
    // The circle: radius 3 across, flatter up and down; its sides lie on the sprite's edges.
    EXPECT_EQ(cur.at(0, 3), 44);
    EXPECT_EQ(cur.at(6, 3), 44);
    // Counts marker pixels off both diagonals, which only the circle can supply; an X alone would
    // give 0.
    int offDiagonals = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) offDiagonals += x != y && x != 6 - y && cur.at(x, y) == 44;
    EXPECT_GE(offDiagonals, 8);
    // The marker is put on the screen by exclusive or, so a 0 leaves the pixel beneath it alone,
    // and any third value would tint the board.
    for (uint8_t p : cur.pixels) EXPECT_TRUE(p == 0 || p == 44);
}

// The spoil function runs inside the scratch folder after a full set of good files is written, so
// each case has one fault. The expected text is only the beginning of the message.
struct BadFileCase {
    const char* name;
    std::function<void()> spoil;
    std::string expected;  // "" when the files load
};

TEST(LoadPieceImages, AMissingShortOrBadFileEndsTheStartWithAMessageNamingIt) {
    // Returns a function to be run later, so it captures by value: the arguments are gone by then.
    // The line is counted from 1, as in the message, and the other 550 lines hold a valid 0.
    auto withValue = [](const char* file, int line, std::string text) {
        return [=] {
            std::vector<std::string> lines(551, "0");
            lines[line - 1] = text;
            writeLines(file, lines);
        };
    };
    // The range is checked after rounding, and halves go to the even neighbour. So 32767.4 becomes
    // 32767 and loads, 32767.5 becomes 32768 and is refused, and -32768.5 becomes -32768, the
    // smallest value that fits.
    const std::vector<BadFileCase> cases = {
        {"missing", [] { std::filesystem::remove("redking.fac"); }, "redking.fac: missing"},
        {"short", [] { writeNumbers("blupawn.msk", std::vector<int>(312, 255)); },
         "blupawn.msk: only 312 of 551 numbers"},
        {"empty", [] { writeLines("bluquen.fac", {}); }, "bluquen.fac: only 0 of 551 numbers"},
        {"text", withValue("redquen.fac", 17, "abc"), "redquen.fac: line 17 is not a number"},
        {"too big", withValue("rednite.msk", 5, "70000"),
         "rednite.msk: number 5 (70000) does not fit a 16-bit integer"},
        {"rounds up out of range", withValue("redrook.fac", 9, "32767.5"), "redrook.fac: number 9"},
        {"too small", withValue("blubish.fac", 2, "-40000"), "blubish.fac: number 2"},
        {"largest that fits", withValue("redrook.fac", 9, "32767.4"), ""},
        {"rounds to the smallest", withValue("redrook.fac", 9, "-32768.5"), ""},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, entered before any file is written because the names are
        // relative; the file spoiled in one case cannot reach the next.
        ScratchFolder dir(ScratchFolder::Enter);
        writePieceFiles();
        c.spoil();
        TestGame rig(TestGame::Bare);
        setStartColours(rig.g);
        if (c.expected.empty()) {
            EXPECT_NO_THROW(rf::loadPieceImages(rig.g));
            continue;
        }
        try {
            rf::loadPieceImages(rig.g);
            // Reached only when the load did not throw; without it a file wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << "loaded without complaint";
        } catch (const svc::FatalError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the expected text.
            EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << msg;
            EXPECT_NE(msg.find("must be started in a folder that holds its picture files"), std::string::npos) << msg;
        }
        // The error leaves loadPieceImages halfway through a file, and no channel may stay open
        // behind it.
        for (int k = 1; k <= 12; ++k) EXPECT_FALSE(rig.svc.files().isOpen(k)) << "channel " << k;
    }
}

// The editor replaces a picture and its mask under the folder's lock: while the game reads the 24
// piece files, no save can come between a picture and its mask, and other readers may read too.
TEST(LoadPieceImages, ReadsThePieceFilesWhileNoSaveCanRun) {
    ScratchFolder dir(ScratchFolder::Enter);
    writePieceFiles();
    TestGame rig(TestGame::Bare);
    setStartColours(rig.g);
    rftest::LockProbe probe;
    // Limits the probe to opens of picture and mask files, so other files opened during the load
    // do not upset the count.
    probe.probeOpen = [](const std::string& path) {
        return path.size() > 4 && (path.ends_with(".fac") || path.ends_with(".msk"));
    };
    rig.svc.useFileSystem(probe);
    rf::loadPieceImages(rig.g);
    // Two sides, six kinds, and a picture and a mask for each: 24 opens. The exact count also
    // keeps the loop below from passing on an empty list.
    ASSERT_EQ(probe.seen.size(), 24u);
    for (const rftest::LockProbe::Seen& seen : probe.seen) {
        // Taken together the two answers mean a shared lock is held at that moment: an exclusive
        // one cannot be had, another shared one can. With no lock both would be free, with an
        // exclusive lock neither.
        EXPECT_FALSE(seen.exclusiveFree) << seen.call;
        EXPECT_TRUE(seen.sharedFree) << seen.call;
    }
    EXPECT_TRUE(rftest::LockProbe::lockFree(LOCK_EX)) << "released";
}

TEST(DrawPiece, MaskWithAndThenPictureWithOr) {
    TestGame rig(TestGame::Bare);
    rf::GameState& s = rig.g.state;
    rf::PieceSprite& sp = s.pieceSprites[2][Bishop];
    // Everything starts transparent: ground AND 255 keeps the ground, and OR 0 adds nothing.
    sp.image = svc::SpriteImage{29, 19, std::vector<uint8_t>(551, 0)};
    sp.mask = svc::SpriteImage{29, 19, std::vector<uint8_t>(551, 255)};
    // (0,0) transparent; (1,0) opaque 77 with mask 77; (2,0) opaque 77 with mask 0; (3,0) opaque
    // 5 with mask 4 (no bit outside the picture's value).
    sp.image.pixels[1] = 77;
    sp.mask.pixels[1] = 77;
    sp.image.pixels[2] = 77;
    sp.mask.pixels[2] = 0;
    sp.image.pixels[3] = 5;
    // Tells OR from exclusive or: on ground 255 the mask leaves 4, and 4 OR 5 is 5, while
    // exclusive or would give 1.
    sp.mask.pixels[3] = 4;
    // Both square colours, then all bits set and none, so a result that depends on the ground
    // shows up.
    for (int ground : {113, 26, 255, 0}) {
        SCOPED_TRACE(ground);
        rig.svc.fillBox(0, 0, 100, 50, ground);
        rf::drawPiece(rig.g, 2, Bishop, 10, 20);
        const svc::Screen& scr = rig.screen();
        EXPECT_EQ(scr.pixel(10, 20), ground);
        EXPECT_EQ(scr.pixel(11, 20), 77);
        EXPECT_EQ(scr.pixel(12, 20), 77);
        EXPECT_EQ(scr.pixel(13, 20), 5);
        EXPECT_EQ(scr.pixel(38, 38), ground);  // the picture's far corner, transparent
        EXPECT_EQ(scr.pixel(39, 20), ground);  // beside the picture
    }
}

TEST(DrawPiece, AnAllZeroPictureWithAnAll255MaskLeavesTheSquareAsItWas) {
    ScratchFolder dir(ScratchFolder::Enter);
    writePieceFiles([](int, int) { return Picture(551, 0); });
    TestGame rig(TestGame::Bare);
    setStartColours(rig.g);
    rf::loadPieceImages(rig.g);
    rf::newGame(rig.g);
    // newGame leaves the marker drawn. Drawing it a second time by exclusive or restores the
    // pixels, so the whole board can be compared with plain squares.
    rf::toggleCursor(rig.g);  // take the marker off
    const svc::Screen& s = rig.screen();
    int wrong = 0;
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) {
            // An odd sum of row and column gives side 1's colour, an even one side 2's: (1, 1)
            // adds up to 2 and is 26.
            const int want = (r + c) % 2 ? 113 : 26;
            const int left = rf::squareLeft(c), top = rf::squareTop(r);
            for (int y = top; y < top + rf::kSquareHeight; ++y)
                for (int x = left; x < left + rf::kSquareWidth; ++x) wrong += s.pixel(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

// The order of the members matters: the scratch folder is entered first, then the game is built,
// and s refers into that game. SetUp stops short of newGame, so each test can first plant the
// state it wants to see overwritten.
class StartPosition : public ::testing::Test {
protected:
    ScratchFolder dir{ScratchFolder::Enter};
    TestGame rig{TestGame::Bare};
    rf::GameState& s = rig.g.state;

    void SetUp() override {
        writePieceFiles();
        setStartColours(rig.g);
        rf::loadPieceImages(rig.g);
    }
};

TEST_F(StartPosition, BoardPiecesAndGridsOfANewGame) {
    // Left-overs of an earlier game.
    s.currentColor = 26;
    // Faults of both sorts: a piece in the empty middle, which newGame must clear, and pieces gone
    // from the home rows, which it must put back.
    s.pieceGrid[4][4] = Queen;
    s.ownerGrid[4][4] = 26;
    s.ownerGrid[1][3] = 0;
    s.pieceGrid[8][5] = 0;
    rf::newGame(rig.g);

    const svc::Screen& scr = rig.screen();
    EXPECT_EQ(s.currentColor, 113);
    // Square colours, sampled at each square's top-right corner, which no piece covers.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(scr.pixel(rf::squareLeft(c) + rf::kSquareWidth - 1, rf::squareTop(r)), (r + c) % 2 ? 113 : 26)
                << r << "," << c;
    EXPECT_EQ(scr.pixel(31 + 30, 21), 26);   // (1,1) in side 2's colour
    EXPECT_EQ(scr.pixel(62 + 30, 21), 113);  // (1,2) in side 1's colour
    // Column 8 starts at 31 x 8 = 248, so a square 31 wide ends at 278, and row 8 likewise ends at
    // 188. Pixels 279 and 189 are the extra ones; just beyond them, and left of and above the
    // board, the screen must still be 0.
    EXPECT_EQ(scr.pixel(279, 189), 26);      // the last column and row are a pixel larger
    EXPECT_EQ(scr.pixel(279, 63), 113);
    EXPECT_EQ(scr.pixel(280, 63), 0);
    EXPECT_EQ(scr.pixel(100, 190), 0);
    EXPECT_EQ(scr.pixel(30, 100), 0);
    EXPECT_EQ(scr.pixel(100, 20), 0);

    // Rows and columns count from 1, so index 0 only fills the place.
    const rf::PieceKind back[9] = {rf::Empty, Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    rf::Grid wantKinds{}, wantOwners{};
    for (int c = 1; c <= 8; ++c) {
        wantKinds[1][c] = wantKinds[8][c] = back[c];
        wantKinds[2][c] = wantKinds[7][c] = Pawn;
        wantOwners[1][c] = wantOwners[2][c] = 113;
        wantOwners[7][c] = wantOwners[8][c] = 26;
    }
    // Compares the whole grids, so the empty middle rows and the unused row and column 0 must be
    // zero too.
    EXPECT_EQ(s.pieceGrid, wantKinds);
    EXPECT_EQ(s.ownerGrid, wantOwners);

    // Each piece block (inset one pixel in its 29 x 19 picture) where it belongs: side 1 one
    // pixel lower than its square's corner, side 2 at the corner.
    for (int r : {1, 2, 7, 8})
        for (int c = 1; c <= 8; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            const int side = r <= 2 ? 1 : 2;
            // For side 1's rook on (1, 1) the square's top is 21, the picture starts at 22 and its
            // block at 23; on row 8, side 2's picture starts at 168 and its block at 169.
            const int top = rf::squareTop(r) + (side == 1 ? 1 : 0);
            const int left = rf::squareLeft(c);
            const int colour = pieceColour(side, wantKinds[r][c]);
            const int square = (r + c) % 2 ? 113 : 26;
            EXPECT_EQ(scr.pixel(left + 1, top + 1), colour);
            EXPECT_EQ(scr.pixel(left + 27, top + 17), colour);
            // The picture's corners lie outside the block and must show the square's colour. With
            // the two checks above, this pins the place to the pixel, since a shift by one would
            // break a corner.
            EXPECT_EQ(scr.pixel(left + 1, top), square);
            EXPECT_EQ(scr.pixel(left + 28, top + 18), square);
        }
    EXPECT_EQ(scr.pixel(32, 23), pieceColour(1, Rook));   // side 1's rook at (31,22)
    EXPECT_EQ(scr.pixel(32, 169), pieceColour(2, Rook));  // side 2's rook at (31,168)
    EXPECT_EQ(scr.pixel(31 * 4 + 5, 30), pieceColour(1, Queen));
    EXPECT_EQ(scr.pixel(31 * 5 + 5, 175), pieceColour(2, King));
}

TEST_F(StartPosition, TheCursorMarkerCoversX45To51Y28To34AfterNewGame) {
    // Stale values that agree with one another, as after a walk to row 5, column 6: X is 31 x 5 =
    // 155 and Y is 21 x 4 = 84. newGame has to reset every one of them, or the marker and the next
    // move would start from the old square.
    s.cursorRow = 5;
    s.cursorCol = 6;
    s.cursorX = 155;
    s.cursorY = 84;
    s.fromRow = 7;
    s.fromCol = 2;
    rf::newGame(rig.g);
    EXPECT_EQ(s.cursorRow, 1);
    EXPECT_EQ(s.cursorCol, 1);
    EXPECT_EQ(s.cursorX, 0);
    EXPECT_EQ(s.cursorY, 0);
    EXPECT_EQ(s.fromRow, 1);
    EXPECT_EQ(s.fromCol, 1);

    // A copy taken before the marker is toggled off; a reference here could follow the change, and
    // the comparison would find nothing.
    const std::vector<uint8_t> withMarker = rig.screen().pixels();
    rf::toggleCursor(rig.g);
    const std::vector<uint8_t>& without = rig.screen().pixels();
    int minX = 999, maxX = -1, minY = 999, maxY = -1, changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = static_cast<size_t>(y) * 320 + x;
            if (withMarker[i] == without[i]) continue;
            ++changed;
            // Every pixel that changes must differ by exactly the cursor colour, which shows the
            // marker is drawn by exclusive or and leaves no other trace.
            EXPECT_EQ(withMarker[i], without[i] ^ 44) << x << "," << y;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_EQ(minX, 45);
    EXPECT_EQ(maxX, 51);
    EXPECT_EQ(minY, 28);
    EXPECT_EQ(maxY, 34);
    // Two diagonals of 7 pixels sharing their centre make 13, so at least the whole X must have
    // changed.
    EXPECT_GE(changed, 13);
}

TEST_F(StartPosition, ARebuiltMarkerDrawsInTheNewCursorColour) {
    s.cursorColor = 200;
    // The marker's pixels hold the colour themselves, so a new cursorColor shows only once the
    // sprite is built again, and that has to happen before newGame draws it.
    rf::buildCursorSprite(rig.g);
    EXPECT_EQ(rig.screen().pixel(53, 53), 0);  // built and erased again
    rf::newGame(rig.g);
    // The marker's centre lies on side 1's rook in square (1,1).
    EXPECT_EQ(rig.screen().pixel(48, 31), pieceColour(1, Rook) ^ 200);
}

}  // namespace
