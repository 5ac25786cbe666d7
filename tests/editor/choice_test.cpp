// The piece and set questions and the files each answer names.
#include <algorithm>
#include <filesystem>

#include "editor/choice.h"
#include "editor/edit_loop.h"
#include "editor/piece_table.h"
#include "editor_harness.h"

namespace {

using rftest::EditorTest;
using rftest::Outcome;

// The order matters: selectImageFile works from the piece and set keys that choosePieceAndSet
// stores in the editor's state.
void choose(pix::Editor& ed) {
    pix::choosePieceAndSet(ed);
    pix::selectImageFile(ed);
}

TEST_F(EditorTest, EveryChoiceNamesItsPictureAndSavesItsPictureAndMask) {
    struct Case {
        const char* piece;
        const char* set;
        const char* picture;
        const char* mask;
    };
    const Case cases[] = {
        {"1", "1", "bluking.fac", "bluking.msk"}, {"1", "2", "redking.fac", "redking.msk"},
        {"2", "1", "bluquen.fac", "bluquen.msk"}, {"2", "2", "redquen.fac", "redquen.msk"},
        {"3", "1", "blurook.fac", "blurook.msk"}, {"3", "2", "redrook.fac", "redrook.msk"},
        {"4", "1", "blubish.fac", "blubish.msk"}, {"4", "2", "redbish.fac", "redbish.msk"},
        {"5", "1", "blunite.fac", "blunite.msk"}, {"5", "2", "rednite.fac", "rednite.msk"},
        {"6", "1", "blupawn.fac", "blupawn.msk"}, {"6", "2", "redpawn.fac", "redpawn.msk"},
    };
    for (const Case& c : cases) {
        // All rows share one test body, so the trace tells which pair of keys a failure belongs
        // to.
        SCOPED_TRACE(std::string("piece ") + c.piece + ", set " + c.set);
        // A quoted token is typed one character at a time, so piece 1 and set 2 become "12": the 1
        // answers the piece question and the 2 the set question.
        Outcome out = run(std::string("\"") + c.piece + c.set + "\"", [](pix::Editor& ed) {
            choose(ed);
            pix::savePictureAndMask(ed);
        });
        EXPECT_EQ(out.state.pieceKey, c.piece);
        EXPECT_EQ(out.state.setKey, c.set);
        EXPECT_EQ(out.state.imageFileName, c.picture);
        // The save writes exactly the two files of the row, and nothing else.
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            written.push_back(entry.path().filename().string());
        // A directory iterator promises no order. Sorting puts the .fac name before the .msk name,
        // which is the order of the expected pair.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector<std::string>{c.picture, c.mask}));
        // The folder lasts for the whole test, so these files must go before the next row, or its
        // listing would hold four names. The relative names work because the scratch folder is the
        // working folder.
        std::filesystem::remove(c.picture);
        std::filesystem::remove(c.mask);
    }
}

TEST_F(EditorTest, QuestionsTakeOnlyTheirKeysAndConfirmTheAnswers) {
    // The piece question must pass over everything up to f1 and take the 5. The set question must
    // then refuse 3, 0, 9 and space before it takes the 2; a 3 accepted by the first question
    // would be refused by the second.
    Outcome out = run("\"0\" \"7\" \"a\" \"K\" esc enter up f1 \"5\" \"3\" \"0\" \"9\" space \"2\"", choose);
    EXPECT_EQ(out.state.pieceKey, "5");
    EXPECT_EQ(out.state.setKey, "2");
    EXPECT_EQ(out.state.imageFileName, "rednite.fac");

    // Both questions and both confirmations stay on the screen.
    EXPECT_EQ(out.text(2, 10, 16), "Edit what piece?");
    const char* menu[] = {"1 = King", "2 = Queen", "3 = Rook", "4 = Bishop", "5 = Knight", "6 = Pawn"};
    // Padding and cutting to ten cells also checks the blanks after a short name: "6 = Pawn" is
    // compared with two trailing spaces, while "4 = Bishop" fills the width.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out.text(4 + i, 14, 10), (std::string(menu[i]) + "    ").substr(0, 10));
    EXPECT_EQ(out.text(11, 11, 15), "Editing Knight ");
    EXPECT_EQ(out.text(13, 10, 15), "Edit which set?");
    EXPECT_EQ(out.text(15, 10, 16), "1 = Player 1 set");
    EXPECT_EQ(out.text(16, 10, 16), "2 = Player 2 set");
    EXPECT_EQ(out.text(18, 11, 15), "Editing set #2 ");
    for (int p : out.pixels) EXPECT_TRUE(p == 0 || p == 15) << p;
}

TEST_F(EditorTest, RefusedKeysLeaveTheQuestionScreensAsTheyWere) {
    // Runs that end (script used up) while waiting at a question: refused keys change no pixel.
    Outcome pieceAsked = run("", choose);
    Outcome pieceRefused = run("\"0\" \"7\" \"z\" esc enter left", choose);
    EXPECT_EQ(pieceAsked.status, 3);
    EXPECT_EQ(pieceRefused.status, 3);
    EXPECT_EQ(pieceRefused.state.pieceKey, "");
    EXPECT_TRUE(pieceAsked.pixels == pieceRefused.pixels);

    // The 4 answers the piece question, so both runs stop at the set question and their screens
    // can be compared pixel by pixel.
    Outcome setAsked = run("\"4\"", choose);
    Outcome setRefused = run("\"4\" \"3\" \"0\" \"8\" down esc", choose);
    EXPECT_EQ(setRefused.state.pieceKey, "4");
    EXPECT_EQ(setRefused.state.setKey, "");
    EXPECT_TRUE(setAsked.pixels == setRefused.pixels);
    EXPECT_FALSE(setAsked.pixels == pieceAsked.pixels);  // the set question was shown
}

}  // namespace
