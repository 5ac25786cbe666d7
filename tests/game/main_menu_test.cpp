// The main menu: its drawing, its keys, and that visits and games never pile up on the stack.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <set>

#include "core/board.h"
#include "game/startup.h"
#include "game_fixture.h"
#include "menus/main_menu.h"
#include "scratch_folder.h"
#include "screen_text.h"

using namespace rftest;
namespace keys = svc::keys;

namespace {

// Drives the main menu with scripted keys and judges it by the screens seen at its polls, by its
// return value and by the state left behind. Most tests go through the start routine, where
// quitting arrives as an exception that a helper turns into a status; one calls the menu directly.
// A visit to the key configuration takes "4" and then five keys, so that group recurs in the
// scripts, and the callbacks use the menu's prompt line or the key to tell menu polls from the
// others.
const std::vector<std::string> kFiveKeys = {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter};

// The prompt line serves as the mark of the menu; the key configuration's screens lack it, so
// their polls are left out of the menu counts.
bool menuShown(const svc::Screen& s) { return textAt(s, 18, 9, 23) == "press # for your choice"; }

// The menu as the program runs it: "5" ends the program, "1" plays a new game's first turn.
int runMenu(TestGame& rig) {
    // Quitting unwinds out of the start routine as an exception carrying the exit status. A plain
    // return gives -1 instead, so a test that expects 0 also proves that the program was ended.
    try {
        rf::startFromMenu(rig.g);
    } catch (const svc::ProgramEnd& e) {
        return e.status;
    }
    return -1;
}

TEST(MainMenu, DrawsFrameTitleAndChoicesInTheSideColours) {
    ScratchFolder dir(ScratchFolder::Enter);
    TestGame rig(TestGame::Bare);
    rf::GameState& s = rig.g.state;
    s.player1Color = 140;
    s.player2Color = 3;
    s.cursorColor = 77;
    rig.backend.keys = {"5"};
    std::vector<uint8_t> shown;
    // The picture is copied during the poll, while the menu is still up, since the run ends before
    // the test can look at it.
    rig.backend.onPoll = [&](const svc::Screen& scr, const std::string&) { shown = scr.pixels(); };
    EXPECT_EQ(runMenu(rig), 0);
    ASSERT_EQ(shown.size(), 320u * 200u);
    svc::Screen scr;  // the menu as it was shown, copied back for reading
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) scr.setPixel(x, y, shown[y * 320 + x]);

    struct Line {
        int row, column;
        std::string text;
        int colour;
    };
    const std::vector<Line> lines = {
        {11, 12, "1  PLAY THE GAME", 140},
        {12, 12, "2  COLOR CHANGE", 140},
        {13, 12, "3  Records!!!", 77},
        {14, 12, "4  BUTTONCONFIG", 3},
        {15, 12, "5  QUIT", 3},
        {18, 9, "press # for your choice", 3},
        {5, 12, "Welcome to chess", -1},
        {6, 10, "Bartholomew  Quimbly", -1},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(textAt(scr, l.row, l.column, static_cast<int>(l.text.size())), l.text);
        // The cell before the text must be blank, which pins the start column: a longer string
        // ending in the same words would fail here.
        EXPECT_EQ(textAt(scr, l.row, l.column - 1, 1), " ");
        if (l.colour >= 0) {
            EXPECT_EQ(inkAt(scr, l.row, l.column), l.colour) << l.text;
        }
    }
    // The title and credit shade from white (31) at their top pixel row to black (16) at the foot.
    int shadedRows = 0;
    // Text rows 5 and 6 cover pixel rows 32 to 47, and the credit's 20 letters from column 10
    // cover x 72 to 231. One colour is allowed per pixel row, 63 - y: row 32 gives 31 and row 47
    // gives 16.
    for (int y = 32; y <= 47; ++y) {
        std::set<int> colours;
        for (int x = 72; x < 232; ++x)
            if (int p = scr.pixel(x, y)) colours.insert(p);
        if (colours.empty()) continue;  // a glyph's blank bottom row
        ++shadedRows;
        EXPECT_EQ(colours, std::set<int>{63 - y}) << "pixel row " << y;
    }
    EXPECT_GE(shadedRows, 14);
    // The frame: eleven outlines, colour 30 innermost, 20 outermost.
    for (int i = 20; i <= 30; ++i) {
        // Outline i runs at distance i from the left and top and mirrors at 320 - i and 200 - i.
        // Outline 20 thus passes (20,100), (300,100), (160,20) and (160,180).
        EXPECT_EQ(scr.pixel(i, 100), i);
        EXPECT_EQ(scr.pixel(320 - i, 100), i);
        EXPECT_EQ(scr.pixel(160, i), i);
        EXPECT_EQ(scr.pixel(160, 200 - i), i);
    }
    EXPECT_EQ(scr.pixel(19, 100), 0);
    EXPECT_EQ(scr.pixel(31, 100), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // "5" writes nothing
}

TEST(MainMenu, OnlyTheListedChoicesAct) {
    TestGame rig(TestGame::Bare);
    rig.g.state.player1Color = 113;
    rig.g.state.player2Color = 26;
    rig.g.state.cursorColor = 44;
    const std::vector<std::string> ignored = {
        "0", "6", "9", "a", "Q", keys::kUp, keys::kRight, keys::kEnter, keys::kEsc, std::string(1, '\0'), ""};
    rig.backend.keys.assign(ignored.begin(), ignored.end());
    rig.backend.keys.push_back("4");
    rig.backend.keys.insert(rig.backend.keys.end(), kFiveKeys.begin(), kFiveKeys.end());
    rig.backend.keys.push_back("5");
    std::vector<uint8_t> first;
    int menuPolls = 0, drawnAgain = 0, promptsSeen = 0;
    rig.backend.onPoll = [&](const svc::Screen& s, const std::string& key) {
        // The first prompt stays up while all five keys are asked for, so one visit adds 5 to this
        // count.
        if (textAt(s, 4, 7, 21) == "INPUT KEY USED FOR UP") ++promptsSeen;
        if (!menuShown(s)) return;
        ++menuPolls;
        if (first.empty()) {
            // The first menu poll sets the picture to compare with. The poll that hands over "4"
            // still belongs to the undisturbed menu, so it is compared like the ignored keys; "5"
            // comes after the visit and is counted apart.
            first = s.pixels();
        } else if (key == "5") {
            drawnAgain += s.pixels() == first;
        } else {
            EXPECT_TRUE(s.pixels() == first) << "the menu changed at a key it should ignore";
        }
    };
    EXPECT_EQ(runMenu(rig), 0);
    // The 11 ignored entries, then "4" and "5", make 13 menu polls.
    EXPECT_EQ(menuPolls, static_cast<int>(ignored.size()) + 2);
    EXPECT_EQ(promptsSeen, 5);
    EXPECT_EQ(drawnAgain, 1);  // the key configuration returned to a menu drawn anew
    EXPECT_EQ(rig.g.state.keyBindings.upKey, keys::kUp);
}

TEST(MainMenu, ReturnsTheChoiceThatLeavesIt) {
    const struct {
        std::vector<std::string> keys;
        rf::MenuChoice choice;
    } cases[] = {
        {{"1"}, rf::MenuChoice::PlayGame},
        {{"5"}, rf::MenuChoice::Quit},
        {{"x", "4", keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter, "1"}, rf::MenuChoice::PlayGame},
    };
    for (const auto& c : cases) {
        TestGame rig(TestGame::Bare);
        rig.backend.keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(rf::mainMenu(rig.g), c.choice) << c.keys.front();
        // The third case polls 8 times: "x", "4", five keys for the configuration and "1". A
        // further poll would mean the menu went on after its choice.
        EXPECT_EQ(rig.backend.polls(), c.keys.size());  // and nothing polled after the choice
    }
}

TEST(MainMenu, OneStartsAGameAndPlaysItsFirstTurn) {
    ScratchFolder dir(ScratchFolder::Enter);
    writePieceFiles();
    TestGame rig(TestGame::Bare);
    rf::GameState& s = rig.g.state;
    s.player1Color = 113;
    s.player2Color = 26;
    s.cursorColor = 44;
    // The piece files must be written before this call, which reads the pictures from the scratch
    // folder.
    rf::loadPieceImages(rig.g);
    s.keyBindings = {kFiveKeys[0], kFiveKeys[1], kFiveKeys[2], kFiveKeys[3], kFiveKeys[4]};
    // Side 1 walks its pawn from (2,1) to (3,1); the menu then returns to its caller.
    rig.backend.keys = {"1", keys::kDown, keys::kEnter, keys::kDown, keys::kEnter};
    bool boardAtFirstTurnPoll = false;
    rig.backend.onPoll = [&](const svc::Screen& scr, const std::string&) {
        // Poll 1 took the menu's "1", so poll 2 is the first one of the turn and must already see
        // the finished board. Pixel (61,21) is the top right corner of square (1,1): 31 + 30
        // across, 21 down.
        if (rig.backend.polls() == 2)
            boardAtFirstTurnPoll = textAt(scr, 1, 14, 13) == "Player 1 turn" && scr.pixel(61, 21) == 26;
    };
    rf::startFromMenu(rig.g);
    EXPECT_TRUE(boardAtFirstTurnPoll);
    EXPECT_EQ(rig.backend.polls(), 5);
    EXPECT_EQ(s.pieceGrid[3][1], rf::Pawn);
    EXPECT_EQ(s.pieceGrid[2][1], rf::Empty);
    EXPECT_EQ(s.currentColor, 26);  // the turn has passed
}

TEST(MainMenu, AThousandVisitsNeitherDeepenTheStackNorGrowTheHeap) {
    TestGame rig(TestGame::Bare);
    for (int i = 0; i < 1000; ++i) {
        rig.backend.keys.push_back("4");
        rig.backend.keys.insert(rig.backend.keys.end(), kFiveKeys.begin(), kFiveKeys.end());
    }
    rig.backend.keys.push_back("5");
    std::vector<int32_t> freeStack;
    size_t heapAtSecond = 0, heapAtLast = 0;
    rig.backend.onPoll = [&](const svc::Screen&, const std::string& key) {
        // Sampling only at "4" and "5" compares the stack at the same point of the menu; polls
        // inside the key configuration may lie deeper.
        if (key != "4" && key != "5") return;
        freeStack.push_back(rig.svc.freeStackBytes());
        // The baseline is the second sample, so allocations made once during the first visit do
        // not count as growth.
        if (freeStack.size() == 2) heapAtSecond = mallinfo2().uordblks;
        if (key == "5") heapAtLast = mallinfo2().uordblks;
    };
    EXPECT_EQ(runMenu(rig), 0);
    ASSERT_EQ(freeStack.size(), 1001u);
    EXPECT_EQ(*std::min_element(freeStack.begin(), freeStack.end()),
              *std::max_element(freeStack.begin(), freeStack.end()));
    // The margin leaves room for the sample vector itself, about 4 KB. A net growth of 20 bytes
    // per visit over the 999 visits between the samples would make 19980 bytes and fail.
    EXPECT_LT(heapAtLast, heapAtSecond + 16 * 1024);
}

}  // namespace
