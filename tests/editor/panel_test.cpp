// The editing screen and the lenient loading of the picture.
#include <algorithm>

#include "editor/panel.h"
#include "editor_harness.h"

namespace {

using rftest::EditorTest;
using rftest::Outcome;

// Fills up with spaces so that a comparison also proves the rest of the row blank: padded("", 29)
// is 29 spaces, the expectation for no notice at all. A longer text would be cut to the width.
std::string padded(std::string text, int width) {
    text.resize(static_cast<size_t>(width), ' ');
    return text;
}

class PanelTest : public EditorTest {
protected:
    // Draws the panel with no keys in the script and without the edit loop. The file name is set
    // directly instead of being chosen from the two keys, so every piece and set loads the same
    // picture.fac.
    Outcome panel(const std::string& piece, const std::string& set, bool load) {
        return run(
            "",
            [load](pix::Editor& ed) {
                pix::drawEditorPanel(ed);
                if (load) pix::loadPicture(ed);
            },
            [&](pix::EditorState& st) {
                st.pieceKey = piece;
                st.setKey = set;
                st.imageFileName = "picture.fac";
            });
    }
    // Every pixel outside the edit area is as the panel alone draws it.
    static void expectSameOutsideEditArea(const Outcome& a, const Outcome& b) {
        // Counting first gives one failure with a total instead of one for each differing pixel.
        int differences = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // The edit area is 29 columns by 19 rows from (100, 60), so both upper bounds
                // belong to it.
                const bool inside = x >= 100 && x <= 128 && y >= 60 && y <= 78;
                if (!inside && a.pixel(x, y) != b.pixel(x, y)) ++differences;
            }
        EXPECT_EQ(differences, 0);
    }
};

TEST_F(PanelTest, TitleNamesPieceAndSet) {
    // The spaces at the end of an expected title check that nothing follows it in those cells.
    Outcome knight = panel("5", "2", false);
    EXPECT_EQ(knight.text(2, 12, 14), "Knight  Set 2 ");
    Outcome king = panel("1", "1", false);
    EXPECT_EQ(king.text(2, 12, 13), "King  Set 1  ");
    Outcome bishop = panel("4", "2", false);
    EXPECT_EQ(bishop.text(2, 12, 13), "Bishop  Set 2");
}

TEST_F(PanelTest, PaletteStripRunsDownEachColumnAndEndsInBlack) {
    Outcome out = panel("2", "1", false);
    int wrong = 0;
    for (int y = 34; y <= 162; ++y)
        for (int x = 232; x <= 296; ++x) {
            // Boxes lie 8 pixels apart across and 4 down, and the limits give the closing edge to
            // the last box: x 296 would be column 9 and counts as 8, y 162 would be row 33 and
            // counts as 32.
            const int a = std::min((x - 232) / 8 + 1, 8);  // the later box wins the shared edges
            const int b = std::min((y - 34) / 4 + 1, 32);
            // Colours run down a column and go on at the top of the next: column 2, row 1 is 33.
            // Column 8, row 32 gives 256, which wraps to 0.
            if (out.pixel(x, y) != (32 * (a - 1) + b) % 256) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(out.pixel(232, 34), 1);
    EXPECT_EQ(out.pixel(239, 37), 1);
    EXPECT_EQ(out.pixel(290, 154), 255);  // column 8, row 31
    EXPECT_EQ(out.pixel(296, 162), 0);    // column 8, row 32 wraps round to black
    EXPECT_EQ(out.pixel(240, 34), 33);
    EXPECT_EQ(out.pixel(297, 100), 0);  // nothing right of the strip
    EXPECT_EQ(out.pixel(231, 100), 0);
}

TEST_F(PanelTest, StripLabelsReadDownwardsInARunOfColours) {
    Outcome out = panel("6", "1", false);
    // Each label is read down three rows, one digit per row. The top ones are the first colours of
    // the columns, 1, 33, 65, 97, 129, 161, 193 and 225; the bottom ones are 32, 64, 96, 128, 160,
    // 192, 224 and 255.
    EXPECT_EQ(out.text(2, 30, 8), "    1112");
    EXPECT_EQ(out.text(3, 30, 8), " 3692692");
    EXPECT_EQ(out.text(4, 30, 8), "13579135");
    EXPECT_EQ(out.text(22, 30, 8), "36911122");
    EXPECT_EQ(out.text(23, 30, 8), "24626925");
    EXPECT_EQ(out.text(24, 30, 8), "   80245");

    struct Run {
        int from, to, colour;
    };
    // The runs do not keep to the 8-pixel text cells, so one digit can have two colours: the cell
    // at column 31 covers x 240 to 247, and its last pixel already belongs to the run of colour 4.
    const Run runs[] = {{232, 239, 2}, {240, 246, 3}, {247, 255, 4}, {256, 262, 5}, {263, 271, 6},
                        {272, 278, 7}, {279, 287, 8}, {288, 294, 9}, {295, 296, 10}};
    int labelled = 0, wrong = 0;
    // Band 0 is text rows 2 to 4 and band 1 is rows 22 to 24, a row n starting at y 8 * (n - 1).
    for (int band : {0, 1}) {
        // y 191, the glyphs' bottom line on row 24, lies outside the recoloured band
        for (int y = band ? 168 : 8; y <= (band ? 190 : 31); ++y)
            for (int x = 232; x <= 303; ++x) {
                const int p = out.pixel(x, y);
                // Black is the background between the strokes and says nothing about the label's
                // colour.
                if (p == 0) continue;
                ++labelled;
                // Right of the last run, from x 297, a lit pixel would have to be plain white.
                int expected = 15;
                for (const Run& r : runs)
                    if (x >= r.from && x <= r.to) expected = r.colour;
                if (p != expected) {
                    ++wrong;
                    ADD_FAILURE() << "label pixel (" << x << "," << y << ") is " << p << ", not " << expected;
                }
            }
    }
    // Without this a screen with no labels would pass, as it has no wrong pixel either.
    EXPECT_GT(labelled, 100);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PanelTest, HelpTextsInWhiteAndTheWarningInRed) {
    Outcome out = panel("3", "2", false);
    struct Line {
        int row, column;
        const char* text;
        int colour;
    };
    const Line lines[] = {
        {4, 11, "Color using", 15},
        {12, 9, "arrows to move", 15},
        {13, 8, "q to lower color", 15},
        {14, 8, "w to raise color", 15},
        {15, 9, "c to copy color", 15},
        {16, 8, "spacebar to draw", 15},
        {17, 6, "enter to quit and save", 15},
        {18, 8, "p to save /no quit", 15},
        {19, 7, "esc to quit /no save", 15},
        {20, 10, "IMPORTANT!!!", 40},
        {21, 2, "copy color (c) before saving", 40},
        {22, 4, "or else the pointer will", 40},
        {23, 2, "save as part of the picture!", 40},
    };
    for (const Line& l : lines) {
        const std::string text = l.text;
        EXPECT_EQ(out.text(l.row, l.column, static_cast<int>(text.size())), text);
        // The cell before the text must be blank, so the text begins exactly at its column and is
        // not the tail of a longer one.
        EXPECT_EQ(out.text(l.row, l.column - 1, 1), " ") << text;
        int inked = 0, wrong = 0;
        // Rows and columns count from 1 and cells are 8 by 8 pixels: row 12, column 9 starts at
        // (64, 88).
        for (int y = 8 * (l.row - 1); y < 8 * l.row; ++y)
            for (int x = 8 * (l.column - 1); x < 8 * (l.column - 1 + static_cast<int>(text.size())); ++x)
                if (int p = out.pixel(x, y); p != 0) {
                    ++inked;
                    if (p != l.colour) ++wrong;
                }
        // At least one lit pixel is needed, or the colour check below would hold for an empty
        // line.
        EXPECT_GT(inked, 0) << text;
        EXPECT_EQ(wrong, 0) << text;
    }
    EXPECT_EQ(out.text(4, 22, 8), "        ");  // the colour number comes with the edit loop
}

TEST_F(PanelTest, MissingPictureLeavesTheEditAreaBlackWithoutAMessage) {
    // The scratch folder is fresh, so there is no picture.fac for the second run to load. The run
    // without loading is the reference: any message outside the edit area would show as a
    // difference.
    Outcome bare = panel("1", "2", false);
    Outcome loaded = panel("1", "2", true);
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.picture(), std::vector<int>(551, 0));
    expectSameOutsideEditArea(bare, loaded);
}

TEST_F(PanelTest, LoadingReadsColumnByColumnRepeatsTheLastValueAndIgnoresExtras) {
    Outcome bare = panel("1", "2", false);
    struct Case {
        const char* what;
        std::vector<int> file;
        std::vector<int> shown;
        const char* told;  // the notice of a picture the game would refuse, "" for none
    };
    std::vector<int> zeros(551, 0), first44 = zeros;
    first44[0] = 44;
    std::vector<int> column0, column0Repeated;
    for (int j = 1; j <= 19; ++j) column0.push_back(10 * j);
    // The file stops after the 19 values of column 0, the last of them 190, and the other 532
    // pixels are expected to repeat that value.
    column0Repeated = column0;
    column0Repeated.resize(551, 190);
    std::vector<int> distinct = rftest::distinctPicture(), longer = distinct;
    // The picture is complete after 551 numbers, so these 40 must neither appear on the screen nor
    // bring up a notice.
    for (int k = 0; k < 40; ++k) longer.push_back(7);
    // 300 modulo 256 is 44, the colour expected in every pixel.
    std::vector<int> wrapped(551, 300);  // colour numbers above 255 show modulo 256
    const Case cases[] = {
        {"all zeros", zeros, zeros, ""},
        {"first value 44", first44, first44, ""},
        {"only column 0", column0, column0Repeated, "picture.fac is damaged;"},
        {"every pixel its own colour", distinct, distinct, ""},
        {"40 values too many", longer, distinct, ""},
        {"300 everywhere", wrapped, std::vector<int>(551, 44), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rftest::writeNumbers("picture.fac", c.file);
        Outcome out = panel("1", "2", true);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.picture(), c.shown);
        EXPECT_EQ(out.text(24, 1, 29), padded(c.told, 29));
        // A notice is itself drawn outside the edit area, so only the cases without one can be
        // compared with the bare panel.
        if (!*c.told) expectSameOutsideEditArea(bare, out);
    }
}

// A picture that is there but that the game would refuse opens as far as it can be read, and the
// two free rows at the bottom left say so in yellow (the period screen around them unchanged);
// standard error gives the reason.
TEST_F(PanelTest, APictureThatCannotBeReadWholeIsToldOfOnTheBottomRows) {
    Outcome bare = panel("1", "2", false);
    struct Case {
        const char* what;
        std::string bytes;
        const char* row24;
        const char* row25;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "picture.fac is damaged;", "a save keeps it as picture.fac.bad",
         "the data ended after 0 numbers"},
        {"a line that is no number", "7\r\n7\r\nseven\r\n", "picture.fac is damaged;",
         "a save keeps it as picture.fac.bad", "line 3 is not a number"},
        {"a number too large", "7\r\n40000\r\n", "picture.fac is damaged;", "a save keeps it as picture.fac.bad",
         "number 2 does not fit a 16-bit integer"},
        {"a folder", "", "picture.fac is no file;", "a save cannot replace it", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left a file under this name, which would keep the folder from being
        // made. remove_all also accepts a name that is not there, as in the first case.
        std::filesystem::remove_all("picture.fac");
        // Made a std::string so that the characters are compared and not the pointers.
        if (std::string(c.what) == "a folder")
            std::filesystem::create_directory("picture.fac");
        else
            rftest::writeFile("picture.fac", c.bytes);
        // Only one capture of standard error can be open at a time, so it is closed right after
        // the run, before the next case opens its own.
        testing::internal::CaptureStderr();
        Outcome out = panel("1", "2", true);
        const std::string err = testing::internal::GetCapturedStderr();
        // A damaged picture is only reported; the run still ends normally.
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.text(24, 1, 29), padded(c.row24, 29));
        EXPECT_EQ(out.text(25, 1, 40), padded(c.row25, 40));
        EXPECT_NE(err.find(std::string("pixsmith: picture.fac: ") + c.reason), std::string::npos) << err;
        EXPECT_EQ(out.state.pictureProblem.empty(), false);
        int other = 0, yellow = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool edited = x >= 100 && x <= 128 && y >= 60 && y <= 78;
                // The notice may use the first 29 cells of row 24 (y 184 to 191), since the
                // palette labels begin at column 30, and the first 39 cells of row 25 (y 192 to
                // 199).
                const bool notice = y >= 184 && x < 8 * 39 && (y >= 192 || x < 8 * 29);
                if (notice)
                    yellow += out.pixel(x, y) == 14;
                else if (!edited && out.pixel(x, y) != bare.pixel(x, y))
                    ++other;
            }
        // The edit area is left out of this count because the part of the picture that could be
        // read may be showing there.
        EXPECT_EQ(other, 0);
        EXPECT_GT(yellow, 100);
    }
}

}  // namespace
