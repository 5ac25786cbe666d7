// A quick start (--quick) as a player sees it: the logo for a moment, then the keys and colours
// the options file keeps, or the key questions when it keeps none (or keeps keys the key screen
// refuses), and the offer to keep the keys given. Without --quick the file's keys are not used.
// And what the aids (--aids) say on the screens that wait for a key.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "png_read.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct QuickRun {
    int status;
    std::string options;  // the options file afterwards ("" when there is none)
};

// Runs rumblefort headless in a scratch folder, with the options file holding `options` (none
// when empty) and the key script `keys`.
QuickRun runQuick(const rftest::ScratchFolder& folder, const std::string& options, const std::string& keys,
                  const std::string& args) {
    const fs::path dir = folder.path();
    fs::create_directories(dir / "config/rumblefort");
    const fs::path file = dir / "config/rumblefort/options";
    if (!options.empty()) std::ofstream(file) << options;
    std::ofstream(dir / "game.keys") << keys;
    const std::string command = "cd '" + dir.string() + "' && XDG_CONFIG_HOME='" + (dir / "config").string() + "' '" +
                                RF_BIN_DIR "/rumblefort' --headless --keys game.keys --snapshots . " + args +
                                " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fs::exists(file) ? rftest::readFile(file) : ""};
}

std::string screen(const rftest::ScratchFolder& folder, const std::string& snap) {
    return rftest::readFile(folder.path() / (snap + ".txt"));
}

bool shows(const std::string& screenText, const std::string& text) {
    return screenText.find(text) != std::string::npos;
}

// The screen after the logo's moment: the first key, read once the moment has passed, and the
// snapshot at the poll after it.
constexpr const char* kAfterLogo = "wait 3 \"1\" snap first ";

TEST(QuickStart, KeptKeysAreUsedWhenTheRulesTakeThemAndAskedAgainWhenNot) {
    const struct {
        std::string options, args;
        std::string firstScreen;  // what the screen after the logo (and its first key) shows
        std::string notice;       // the line on row 2 of the key questions ("" none)
    } cases[] = {
        {"keys up down left right enter\n", "--quick", "Player 1 turn", ""},   // "1" at the menu
        {"keys w s a d space\nquick yes\n", "", "Player 1 turn", ""},          // quick from the file
        {"", "--quick", "INPUT KEY USED FOR UP", ""},                          // none kept: asked
        {"keys up up left right enter\n", "--quick", "INPUT KEY USED FOR UP",  // the period rules
         "KEPT KEYS REFUSED: TWO KEYS ARE THE SAME"},
        {"keys up down left right Q\n", "--quick", "INPUT KEY USED FOR UP", "KEPT KEYS REFUSED: Q CANNOT BE USED"},
        // The period start: the keys are asked whatever the file keeps.
        {"keys up down left right enter\nquick yes\n", "--quick=no", "INPUT KEY USED FOR UP", ""},
    };
    for (const auto& c : cases) {
        rftest::ScratchFolder folder;
        rftest::copyDefaultDataFiles(folder.path());
        const QuickRun run = runQuick(folder, c.options, kAfterLogo, c.args);
        ASSERT_EQ(run.status, 3) << c.options << rftest::readFile(folder.path() / "err.txt");
        const std::string first = screen(folder, "first");
        EXPECT_TRUE(shows(first, c.firstScreen)) << c.options << first;
        EXPECT_EQ(shows(first, "KEPT KEYS REFUSED"), !c.notice.empty()) << c.options << first;
        if (!c.notice.empty()) {
            EXPECT_TRUE(shows(first, c.notice)) << first;
        }
    }
}

TEST(QuickStart, TheKeyScreenOffersToKeepTheKeysAndTheNextStartUsesThem) {
    const struct {
        std::string before, answer, after;  // the options file before and after the answer
    } cases[] = {
        {"", "\"y\"", "keys up down k x enter\n"},
        {"# mine\r\nscale 3\r\nkeys a a c d e\r\n", "\"Y\"", "# mine\r\nscale 3\r\nkeys up down k x enter\r\n"},
        {"aids yes\n", "\"n\"", "aids yes\n"},
        {"keys a b c d d\n", "\"1\"", "keys up down k x enter\n"},
    };
    for (const auto& c : cases) {
        rftest::ScratchFolder folder;
        rftest::copyDefaultDataFiles(folder.path());
        const std::string keys = "wait 3 up down \"k\" \"x\" enter snap offer " + c.answer + " snap answered";
        const QuickRun run = runQuick(folder, c.before, keys, "--quick");
        ASSERT_EQ(run.status, 3) << rftest::readFile(folder.path() / "err.txt");
        EXPECT_TRUE(shows(screen(folder, "offer"), "KEEP THESE KEYS FOR THE NEXT START?")) << screen(folder, "offer");
        EXPECT_TRUE(shows(screen(folder, "offer"), "Y OR 1 = YES, ANY OTHER KEY = NO"));
        EXPECT_EQ(shows(screen(folder, "answered"), "KEPT IN THE OPTIONS FILE"), c.after != c.before)
            << screen(folder, "answered");
        EXPECT_EQ(run.options, c.after);
    }
    // The keys kept are the next quick start's: its first key already moves the cursor.
    rftest::ScratchFolder folder;
    rftest::copyDefaultDataFiles(folder.path());
    ASSERT_EQ(
        runQuick(folder, "keys up down k x enter\n", "wait 3 \"1\" snap board \"x\" snap moved", "--quick").status, 3);
    const DecodedPng board = decodePng((folder.path() / "board.png").string());
    const DecodedPng moved = decodePng((folder.path() / "moved.png").string());
    EXPECT_NE(board.pixels, moved.pixels) << "\"x\", the kept right key, moved nothing";
}

TEST(QuickStart, KeptColoursPaintTheBoard) {
    rftest::ScratchFolder folder;
    rftest::copyDefaultDataFiles(folder.path());
    ASSERT_EQ(
        runQuick(folder, "keys up down left right enter\ncolours 40 2\n", "wait 3 \"1\" snap board", "--quick").status,
        3);
    const DecodedPng board = decodePng((folder.path() / "board.png").string());
    ASSERT_EQ(board.width, 320);
    // The top-left pixels of square (1, 2) and (1, 1): side 1's colour and side 2's.
    EXPECT_EQ(board.pixels[static_cast<size_t>(21) * 320 + 62], 40);
    EXPECT_EQ(board.pixels[static_cast<size_t>(21) * 320 + 31], 2);
}

// With the aids the screens that take the next key say so, and Backspace in a run without take
// backs says how to have them; without the aids every one of them is the period screen.
TEST(QuickStart, TheAidsSayWhatTheScreensWaitFor) {
    const std::string keys = "keys up down left right enter\n";
    const struct {
        std::string options, script, line, args;
    } cases[] = {
        {"", "wait 20 snap shown \"x\"", "press a key", ""},                             // the period logo, fading
        {keys, "wait 3 \"2\" wait 1 enter snap shown \"x\"", "press a key", "--quick"},  // the colour preview
        {keys, "wait 3 \"1\" wait 1 down down down down down down down enter snap shown \"x\"", "press a key",
         "--quick"},  // "NOT YOUR TURN" on side 2's rook
        {keys, "wait 3 \"1\" wait 1 backspace snap shown \"x\"", "to take back: start with --takebacks", "--quick"},
        {keys, "wait 3 \"1\" wait 1 backspace snap shown \"x\"", "", "--quick --takebacks"},
    };
    for (const auto& c : cases) {
        for (const bool aids : {true, false}) {
            rftest::ScratchFolder folder;
            rftest::copyDefaultDataFiles(folder.path());
            const QuickRun run = runQuick(folder, c.options, c.script, c.args + (aids ? " --aids" : ""));
            ASSERT_EQ(run.status, 3) << c.script << rftest::readFile(folder.path() / "err.txt");
            const std::string shown = screen(folder, "shown");
            EXPECT_EQ(shows(shown, "press a key") || shows(shown, "take back"), aids && !c.line.empty())
                << c.script << " " << c.args << (aids ? " --aids\n" : "\n") << shown;
            if (aids && !c.line.empty()) {
                EXPECT_TRUE(shows(shown, c.line)) << c.script << "\n" << shown;
            }
        }
    }
}

}  // namespace
