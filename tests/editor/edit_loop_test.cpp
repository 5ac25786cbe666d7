// The edit loop: pointer, colour keys, drawing.
#include "editor/edit_loop.h"
#include "editor_harness.h"

namespace {

using rftest::EditorTest;
using rftest::Outcome;

std::string repeat(const std::string& token, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += token + " ";
    return s;
}

int at(int i, int j) { return 19 * i + j; }  // index of picture pixel (i, j) in file order

class EditLoopTest : public EditorTest {
protected:
    // The changed pixels are the pointer's starting place and its neighbours to the right and
    // below, so a script reaches 255, 200 or 5 within one move. distinctPicture stays within 1 to
    // 254, so 255 occurs only at the start. The file name must be the one that keys 1 and 1
    // select.
    void SetUp() override {
        EditorTest::SetUp();
        picture_ = rftest::distinctPicture();
        picture_[at(1, 1)] = 255;
        picture_[at(2, 1)] = 200;
        picture_[at(1, 2)] = 5;
        rftest::writeNumbers("bluking.fac", picture_);
    }
    Outcome editKing(const std::string& script) { return edit("1", "1", script); }
    std::vector<int> picture_;
};

TEST_F(EditLoopTest, StartsOnPictureColumn1Row1DrawingIn44) {
    Outcome out = editKing("\"x\"");  // an ignored key: one pass prints the colour number
    EXPECT_EQ(out.state.pointerX, 101);
    EXPECT_EQ(out.state.pointerY, 61);
    EXPECT_EQ(out.state.drawColor, 44);
    EXPECT_EQ(out.state.underColor, 255);
    EXPECT_EQ(out.pixel(101, 61), 44);  // the pointer shows the drawing colour
    EXPECT_EQ(out.text(4, 11, 17), "Color using 44   ");
    int inked = 0;
    // Text cells are 8 by 8 pixels, so row 4 covers y 24 to 31 and columns 23 to 25 cover x 176 to
    // 199, the three cells of the number. Counting inked pixels keeps the colour check from
    // passing on an empty area.
    for (int y = 24; y < 32; ++y)
        for (int x = 176; x < 200; ++x)
            if (int p = out.pixel(x, y); p != 0) {
                ++inked;
                EXPECT_EQ(p, 44);  // the number is drawn in the colour it names
            }
    EXPECT_GT(inked, 0);
}

TEST_F(EditLoopTest, ColourNumberShrinksWithoutLeftoverDigits) {
    // The first "c" copies 200 and the next pass prints its three digits. The second copies 5, so
    // the two cells that held the zeros must come back blank.
    Outcome out = editKing("right \"c\" \"x\" left down \"c\" \"x\"");
    EXPECT_EQ(out.state.drawColor, 5);
    EXPECT_EQ(out.text(4, 22, 7), " 5     ");
}

TEST_F(EditLoopTest, PointerStopsAtTheLimitsAndMovingRestoresEveryPixel) {
    struct Case {
        std::string script;
        int x, y;
    };
    // The pointer covers x 101 to 128 and y 61 to 78, which is 27 steps across and 17 down, so 40
    // and 30 presses overrun both limits. Steps past a limit are not stored up: in the last row
    // two further downs stay at 78, and a single up gives 77.
    const Case cases[] = {
        {"left up", 101, 61},
        {repeat("right", 40) + repeat("down", 30), 128, 78},
        {repeat("right", 40) + repeat("down", 30) + repeat("left", 40) + repeat("up", 30), 101, 61},
        {"right right down", 103, 62},
        {repeat("down", 17) + "down down up", 101, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome out = editKing(c.script);
        EXPECT_EQ(out.state.pointerX, c.x);
        EXPECT_EQ(out.state.pointerY, c.y);
        std::vector<int> expected = picture_;
        // Picture pixel (0, 0) lies at screen (100, 60), hence the subtraction before indexing.
        EXPECT_EQ(out.state.underColor, expected[at(c.x - 100, c.y - 60)]);
        expected[at(c.x - 100, c.y - 60)] = 44;  // only the pointer's pixel shows otherwise
        EXPECT_EQ(out.picture(), expected);
    }
}

TEST_F(EditLoopTest, ColourKeysStayInRangeAndIgnoreCase) {
    struct Case {
        std::string script;
        double colour;
    };
    // From 44, the first 44 of 50 "q" presses reach 0 and the rest do nothing, so one "w" gives 1.
    // Likewise 210 of the 215 "w" presses reach 254 and the other five do nothing. Only copying
    // gives 255; "w" leaves it there and "q" lowers it to 254.
    const Case cases[] = {
        {"", 44},
        {"\"q\"", 43},
        {"\"Q\"", 43},
        {"\"w\"", 45},
        {"\"W\"", 45},
        {repeat("\"q\"", 50), 0},
        {repeat("\"q\"", 50) + "\"w\"", 1},
        {repeat("\"w\"", 215), 254},
        {repeat("\"w\"", 215) + "\"q\"", 253},
        {"\"c\"", 255},  // c takes any colour of the picture, 255 included
        {"\"C\"", 255},
        {"\"c\" \"w\"", 255},
        {"\"c\" \"q\"", 254},
        {"right \"c\"", 200},
        {"down \"c\" \"w\"", 6},
        {"\"zx!\" tab f5 backspace", 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome out = editKing(c.script);
        EXPECT_EQ(out.state.drawColor, c.colour);
        // The pointer must be repainted at once when the colour changes, without waiting for a
        // move.
        EXPECT_EQ(out.pixel(static_cast<int>(out.state.pointerX), out.state.pointerY), c.colour);
    }
}

TEST_F(EditLoopTest, SpaceDrawsThePixelWhichKeepsItsNewColour) {
    // Two "w" presses make 46, drawn at (1, 1) and (2, 2). After "q" the pointer goes off (2, 2),
    // back over it and on to (1, 1), so the drawn pixel must survive being crossed in colour 45.
    Outcome out = editKing("\"w\" \"w\" space right down space \"q\" right left up left");
    std::vector<int> expected = picture_;
    expected[at(2, 2)] = 46;
    expected[at(1, 1)] = 45;  // drawn in 46, but the pointer is back on it and shows 45
    EXPECT_EQ(out.state.underColor, 46);
    EXPECT_EQ(out.state.drawColor, 45);
    EXPECT_EQ(out.picture(), expected);

    // Nothing was saved, so this run loads the original picture again.
    Outcome moved = editKing("space right");
    EXPECT_EQ(moved.pixel(101, 61), 44);
    EXPECT_EQ(moved.state.underColor, 200);
}

}  // namespace
