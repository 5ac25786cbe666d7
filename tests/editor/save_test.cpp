// Saving picture and mask, the three ending keys, and a save that fails.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/run_program.h"
#include "editor/edit_loop.h"
#include "editor/pixsmith.h"
#include "editor_harness.h"

namespace {

namespace fs = std::filesystem;
using pixtest::EditorTest;
using pixtest::fileBytes;
using pixtest::Outcome;
using pixtest::readNumbers;

int at(int i, int j) { return 19 * i + j; }

std::vector<int> maskOf(const std::vector<int>& picture) {
    std::vector<int> mask;
    for (int v : picture) mask.push_back(v == 0 ? 255 : v);
    return mask;
}

std::string fileText(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s += std::to_string(v) + "\r\n";
    return s;
}

std::vector<std::string> filesInDir(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        picture_ = pixtest::distinctPicture();
        picture_[at(0, 0)] = 0;
        picture_[at(5, 7)] = 0;
        picture_[at(28, 18)] = 0;
        picture_[at(3, 3)] = 44;
        picture_[at(10, 4)] = 255;
        picture_[at(1, 1)] = 17;  // under the pointer at the start
        pixtest::writeNumbers("redpawn.fac", picture_);
        pixtest::writeNumbers("redpawn.msk", std::vector<int>(551, 255));
        oldMask_ = fileBytes("redpawn.msk");
        oldPicture_ = fileBytes("redpawn.fac");
    }
    Outcome editPawn(const std::string& script) { return edit("6", "2", script); }
    void expectOldFilesUntouched() {
        EXPECT_EQ(fileBytes("redpawn.fac"), oldPicture_);
        EXPECT_EQ(fileBytes("redpawn.msk"), oldMask_);
    }
    std::vector<int> picture_;
    std::string oldPicture_, oldMask_;
};

TEST_F(SaveTest, EnterSavesPictureAndMaskColumnByColumnAndEnds) {
    Outcome out = editPawn("\"c\" enter \"w\"");  // the key after Enter is never read
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.state.drawColor, 17);
    EXPECT_EQ(fileBytes("redpawn.fac"), fileText(picture_));
    EXPECT_EQ(fileBytes("redpawn.msk"), fileText(maskOf(picture_)));
    EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"}));

    const std::vector<int> mask = readNumbers("redpawn.msk");
    ASSERT_EQ(mask.size(), 551u);
    EXPECT_EQ(mask[at(0, 0)], 255);  // colour 0 is transparent
    EXPECT_EQ(mask[at(3, 3)], 44);
    EXPECT_EQ(mask[at(10, 4)], 255);
    EXPECT_EQ(mask[at(28, 18)], 255);
    EXPECT_EQ(fileBytes("redpawn.fac").substr(0, 3), "0\r\n");
}

TEST_F(SaveTest, SaveTakesTheScreenSoThePointerPixelIsSavedInTheDrawingColour) {
    Outcome out = editPawn("enter");
    EXPECT_EQ(out.status, 0);
    std::vector<int> expected = picture_;
    expected[at(1, 1)] = 44;
    EXPECT_EQ(readNumbers("redpawn.fac"), expected);
    EXPECT_EQ(readNumbers("redpawn.msk"), maskOf(expected));
    EXPECT_EQ(out.picture(), expected);  // the save leaves the screen as it was

    // A pixel drawn in colour 0 becomes transparent in the mask.
    Outcome erased = editPawn("\"" + std::string(44, 'q') + "\" space right \"c\" enter");
    std::vector<int> drawn = picture_;
    drawn[at(1, 1)] = 0;
    EXPECT_EQ(readNumbers("redpawn.fac"), drawn);
    EXPECT_EQ(readNumbers("redpawn.msk")[at(1, 1)], 255);
    EXPECT_EQ(erased.status, 0);
}

TEST_F(SaveTest, PSavesAndStaysAndTwoSavesWriteTheSameFiles) {
    Outcome once = editPawn("\"w\" space right \"p\"");
    EXPECT_EQ(once.status, 3);  // still editing when the keys ran out
    const std::string picture = fileBytes("redpawn.fac"), mask = fileBytes("redpawn.msk");
    std::vector<int> expected = picture_;
    expected[at(1, 1)] = 45;
    expected[at(2, 1)] = 45;  // the pointer pixel
    EXPECT_EQ(picture, fileText(expected));

    for (const char* script : {"\"p\" \"p\"", "\"P\"", "\"p\" \"P\" \"x\" \"p\""}) {
        SCOPED_TRACE(script);
        pixtest::writeNumbers("redpawn.fac", picture_);
        fs::remove("redpawn.msk");
        Outcome again = editPawn(std::string("\"w\" space right ") + script);
        EXPECT_EQ(again.status, 3);
        EXPECT_EQ(fileBytes("redpawn.fac"), picture);
        EXPECT_EQ(fileBytes("redpawn.msk"), mask);
    }
}

TEST_F(SaveTest, EscapeAndOtherKeysLeaveBothFilesUntouched) {
    Outcome escaped = editPawn("\"w\" space right down esc \"p\"");
    EXPECT_EQ(escaped.status, 0);
    expectOldFilesUntouched();
    EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"}));

    // The down arrow is NUL "P": it does not save.
    Outcome arrows = editPawn("down down right up space");
    EXPECT_EQ(arrows.status, 3);
    expectOldFilesUntouched();
}

TEST_F(SaveTest, FailedSaveLeavesTheOldFilesAndEndsWithAMessageNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void()> block;
        const char* failingFile;
        bool blockerStays;  // a folder is not the save's to remove
    };
    const Case cases[] = {
        {"disk full while writing the picture",
         [] { fs::create_symlink("/dev/full", pix::temporaryFileName("redpawn.fac")); }, "redpawn.fac", false},
        {"a folder in the way of the mask",
         [] { fs::create_directory(pix::temporaryFileName("redpawn.msk")); }, "redpawn.msk", true},
    };
    for (const Case& c : cases)
        for (const char* ending : {"enter", "\"p\""}) {
            SCOPED_TRACE(std::string(c.what) + ", saved with " + ending);
            c.block();
            Outcome out = editPawn(std::string("\"w\" space ") + ending + " esc");
            EXPECT_EQ(out.status, 1);
            EXPECT_NE(out.fatalMessage.find(c.failingFile), std::string::npos) << out.fatalMessage;
            EXPECT_NE(out.fatalMessage.find("were left as they were"), std::string::npos) << out.fatalMessage;
            expectOldFilesUntouched();
            // No temporary file of the failed save is left behind.
            std::vector<std::string> expected = {"redpawn.fac", "redpawn.msk"};
            if (c.blockerStays) expected.push_back(pix::temporaryFileName(c.failingFile));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(filesInDir(dir_), expected);
            fs::remove_all(pix::temporaryFileName("redpawn.fac"));
            fs::remove_all(pix::temporaryFileName("redpawn.msk"));
        }
}

TEST_F(SaveTest, FailedSaveEndsTheProgramWithStatus1AndSaysWhy) {
    fs::create_directory(pix::temporaryFileName("rednite.fac"));
    pixtest::writeNumbers("rednite.fac", picture_);
    const std::string before = fileBytes("rednite.fac");
    testing::internal::CaptureStderr();
    const int status = app::runHeadless("\"5\" \"2\" space enter", dir_.string(), pix::runPixsmith);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("rednite.fac could not be saved"), std::string::npos) << err;
    EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;  // the reason
    EXPECT_EQ(fileBytes("rednite.fac"), before);
    EXPECT_FALSE(fs::exists("rednite.msk"));
}

// Ends the program (as closing the window does) at the n-th clock report after it is armed.
class ClosingBackend : public svc::Backend {
public:
    long closeAt = -1;  // report number that ends the program; -1: never
    long reports = 0;
    double advance(double t, const svc::Screen&) override {
        if (++reports == closeAt) throw svc::ProgramEnd{0};
        return t;
    }
    std::string pollKey(double, const svc::Screen&) override { return ""; }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return 0; }
};

TEST_F(SaveTest, WindowClosedDuringASaveStillLeavesAMatchingPictureAndMask) {
    // How many clock reports one save makes, so the close can come at its start, middle and end.
    long perSave = 0;
    {
        ClosingBackend backend;
        svc::Services s(backend);
        pix::Editor ed(s);
        ed.state.pieceKey = "6";
        ed.state.setKey = "2";
        pix::savePictureAndMask(ed);
        perSave = backend.reports;
    }
    ASSERT_GT(perSave, 10);
    for (long closeAt : {1L, perSave / 2, perSave - 1, perSave}) {
        SCOPED_TRACE("closed at clock report " + std::to_string(closeAt) + " of " + std::to_string(perSave));
        pixtest::writeNumbers("redpawn.fac", picture_);
        pixtest::writeNumbers("redpawn.msk", std::vector<int>(551, 255));
        ClosingBackend backend;
        svc::Services s(backend);
        pix::Editor ed(s);
        ed.state.pieceKey = "6";
        ed.state.setKey = "2";
        std::vector<int> edited = picture_;
        edited[at(2, 3)] = 99;
        for (int i = 0; i < pix::kPictureWidth; ++i)
            for (int j = 0; j < pix::kPictureHeight; ++j) s.setPixel(100 + i, 60 + j, edited[at(i, j)]);
        backend.reports = 0;
        backend.closeAt = closeAt;
        // The end comes at once, or (while a file is being written) at the editor's next poll.
        bool ended = false;
        try {
            pix::savePictureAndMask(ed);
        } catch (const svc::ProgramEnd&) {
            ended = true;
        }
        if (!ended) {
            EXPECT_THROW(s.pollKey(), svc::ProgramEnd);
        }
        // The save that was asked for is complete: both files hold the screen, and nothing is left over.
        EXPECT_EQ(readNumbers("redpawn.fac"), edited);
        EXPECT_EQ(readNumbers("redpawn.msk"), maskOf(edited));
        EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"}));
    }
}

TEST_F(SaveTest, TheProgramEditsTheChosenPicture) {
    pixtest::writeNumbers("blunite.fac", picture_);
    const int status = app::runHeadless("\"9\" \"5\" \"7\" \"1\" \"w\" \"w\" space right \"c\" enter",
                                        dir_.string(), pix::runPixsmith);
    EXPECT_EQ(status, 0);
    std::vector<int> expected = picture_;
    expected[at(1, 1)] = 46;
    EXPECT_EQ(readNumbers("blunite.fac"), expected);
    EXPECT_EQ(readNumbers("blunite.msk"), maskOf(expected));
    expectOldFilesUntouched();  // the red pawn was not chosen
}

}  // namespace
