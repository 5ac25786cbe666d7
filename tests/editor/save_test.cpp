// Saving picture and mask, the three ending keys, and a save that fails.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/data_folder.h"
#include "app/run_program.h"
#include "editor/edit_loop.h"
#include "editor/panel.h"
#include "editor/pixsmith.h"
#include "editor_harness.h"
#include "faulty_file_system.h"
#include "screen_text.h"
#include "scripted_backend.h"
#include "services/safe_save.h"

namespace {

namespace fs = std::filesystem;
using rftest::EditorTest;
using rftest::fileBytes;
using rftest::Outcome;
using rftest::readNumbers;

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
        picture_ = rftest::distinctPicture();
        picture_[at(0, 0)] = 0;
        picture_[at(5, 7)] = 0;
        picture_[at(28, 18)] = 0;
        picture_[at(3, 3)] = 44;
        picture_[at(10, 4)] = 255;
        picture_[at(1, 1)] = 17;  // under the pointer at the start
        rftest::writeNumbers("redpawn.fac", picture_);
        rftest::writeNumbers("redpawn.msk", std::vector<int>(551, 255));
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
        rftest::writeNumbers("redpawn.fac", picture_);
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
        const char* failingFile;
    };
    const Case cases[] = {
        {"the picture's temporary file cannot be made", "redpawn.fac"},
        {"the mask's temporary file cannot be made", "redpawn.msk"},
    };
    for (const Case& c : cases)
        for (const char* ending : {"enter", "\"p\""}) {
            SCOPED_TRACE(std::string(c.what) + ", saved with " + ending);
            rftest::FaultyFileSystem faulty;
            faulty.failOpensOf(svc::temporaryFileName(c.failingFile), ENOSPC);
            fileSystem_ = &faulty;
            Outcome out = editPawn(std::string("\"w\" space ") + ending + " esc");
            fileSystem_ = nullptr;
            EXPECT_EQ(out.status, 1);
            EXPECT_NE(out.fatalMessage.find(c.failingFile), std::string::npos) << out.fatalMessage;
            EXPECT_NE(out.fatalMessage.find("were left as they were"), std::string::npos) << out.fatalMessage;
            expectOldFilesUntouched();
            // No temporary file of the failed save is left behind.
            EXPECT_NE(out.fatalMessage.find("No space left on device"), std::string::npos) << out.fatalMessage;
            EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"}));
        }
}

// What stands in a save's way is cleared and the save goes on: a folder under a temporary file's
// name (removed when empty, else moved aside whole), and a picture that is a link to a file of
// the folder not there yet (written through).
TEST_F(SaveTest, WhatStandsInTheWayOfASaveIsClearedAndTheSaveSucceeds) {
    const std::string pictureTemp = svc::temporaryFileName("redpawn.fac"),
                      maskTemp = svc::temporaryFileName("redpawn.msk");
    struct Case {
        const char* what;
        std::function<void()> put;
        std::vector<std::string> after;  // the folder's names after the save
        const char* pictureFile;         // where the picture went
    };
    const Case cases[] = {
        {"an empty folder in the way of the picture",
         [&] { fs::create_directory(pictureTemp); },
         {"redpawn.fac", "redpawn.msk"},
         "redpawn.fac"},
        {"a folder with a file in the way of the mask",
         [&] {
             fs::create_directory(maskTemp);
             rftest::writeFile(maskTemp + "/mine", "kept\n");
         },
         {"redpawn.fac", "redpawn.msk", maskTemp + ".in-the-way"},
         "redpawn.fac"},
        {"the picture a link to a missing file beside it",
         [] {
             fs::remove("redpawn.fac");
             fs::create_symlink("mine.fac", "redpawn.fac");
         },
         {"mine.fac", "redpawn.fac", "redpawn.msk"},
         "mine.fac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : filesInDir(dir_)) fs::remove_all(name);
        rftest::writeNumbers("redpawn.fac", picture_);
        rftest::writeNumbers("redpawn.msk", std::vector<int>(551, 255));
        c.put();
        Outcome out = editPawn("\"w\" space enter");
        EXPECT_EQ(out.status, 0) << out.fatalMessage;
        EXPECT_EQ(filesInDir(dir_), c.after);
        const std::vector<int> saved = readNumbers(c.pictureFile);
        EXPECT_EQ(saved.size(), 551u);
        EXPECT_EQ(readNumbers("redpawn.msk"), maskOf(saved));
        if (fs::exists(maskTemp + ".in-the-way")) {
            EXPECT_EQ(rftest::readFile(maskTemp + ".in-the-way/mine"), "kept\n");
        }
    }
}

TEST_F(SaveTest, FailedSaveEndsTheProgramWithStatus1AndSaysWhy) {
    rftest::writeNumbers("rednite.fac", picture_);
    const std::string before = fileBytes("rednite.fac");
    rftest::FaultyFileSystem faulty;
    faulty.failOpensOf(svc::temporaryFileName("rednite.fac"), EIO);
    testing::internal::CaptureStderr();
    const int status = app::runHeadless("\"5\" \"2\" space enter", dir_.string(), [&](svc::Services& s) {
        s.useFileSystem(faulty);
        pix::runPixsmith(s);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("rednite.fac could not be saved"), std::string::npos) << err;
    EXPECT_NE(err.find("Input/output error"), std::string::npos) << err;  // the reason
    EXPECT_EQ(fileBytes("rednite.fac"), before);
    EXPECT_FALSE(fs::exists("rednite.msk"));
}

// The editor's state for a save of the red pawn, with `picture` in the edit area.
void showPicture(svc::Services& s, pix::Editor& ed, const std::vector<int>& picture) {
    ed.state.pieceKey = "6";
    ed.state.setKey = "2";
    for (int i = 0; i < pix::kPictureWidth; ++i)
        for (int j = 0; j < pix::kPictureHeight; ++j) s.setPixel(100 + i, 60 + j, picture[at(i, j)]);
}

TEST_F(SaveTest, WindowClosedAtAnyStepOfASaveLeavesTheNewPictureAndMask) {
    std::vector<int> edited = picture_;
    edited[at(2, 3)] = 99;
    // One save with the window closed at clock report `closeAt` (-1: never); the reports it made.
    // The save runs to its end, and the program ends at the editor's next poll.
    auto saveClosingAt = [&](long closeAt) {
        rftest::ScriptedBackend backend;
        backend.endWhenKeysRunOut = false;  // no key is ever waiting
        svc::Services s(backend);
        pix::Editor ed(s);
        showPicture(s, ed, edited);
        backend.advances.clear();
        backend.closeAtAdvance = closeAt;
        EXPECT_NO_THROW(pix::savePictureAndMask(ed));
        if (closeAt > 0) {
            EXPECT_THROW(s.pollKey(), svc::ProgramEnd);
        }
        return backend.advanceCount();
    };
    // How many clock reports one save makes, so that the window can be closed at each of them.
    const long perSave = saveClosingAt(-1);
    ASSERT_GT(perSave, 10);
    std::printf("[ figures  ] one save of picture and mask: %ld clock reports, the window closed at each\n", perSave);
    for (long closeAt = 1; closeAt <= perSave; ++closeAt) {
        SCOPED_TRACE("closed at clock report " + std::to_string(closeAt) + " of " + std::to_string(perSave));
        rftest::writeNumbers("redpawn.fac", picture_);
        rftest::writeNumbers("redpawn.msk", std::vector<int>(551, 255));
        saveClosingAt(closeAt);
        EXPECT_EQ(readNumbers("redpawn.fac"), edited);
        EXPECT_EQ(readNumbers("redpawn.msk"), maskOf(edited));
        EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"}));
    }
}

// Any one file call of the save fails (a full disk, a failing disk): the save ends the program
// with a message, and once the next start has finished what the marker tells of, picture and
// mask match: both old, or both new.
TEST_F(SaveTest, AFaultAtAnyFileCallOfTheSaveLeavesAMatchingPair) {
    using Call = rftest::FaultyFileSystem::Call;
    std::vector<int> edited = picture_;
    edited[at(7, 7)] = 0;
    edited[at(8, 8)] = 201;
    const std::vector<int> oldMask(551, 255);
    auto save = [&](rftest::FaultyFileSystem& faulty, std::string& fatal) {
        rftest::writeNumbers("redpawn.fac", picture_);
        rftest::writeNumbers("redpawn.msk", oldMask);
        rftest::ScriptedBackend backend;
        backend.endWhenKeysRunOut = false;  // no key is ever waiting
        svc::Services s(backend);
        s.useFileSystem(faulty);
        pix::Editor ed(s);
        showPicture(s, ed, edited);
        try {
            pix::savePictureAndMask(ed);
        } catch (const svc::FatalError& e) {
            fatal = e.what();
        }
    };
    rftest::FaultyFileSystem counter;
    std::string none;
    save(counter, none);
    ASSERT_EQ(none, "");
    int faults = 0;
    for (Call call : {Call::Open, Call::Write, Call::Sync, Call::Close, Call::Chmod, Call::Rename, Call::Unlink}) {
        for (int nth = 1; nth <= counter.count(call); ++nth) {
            SCOPED_TRACE(std::string(rftest::FaultyFileSystem::name(call)) + " number " + std::to_string(nth));
            rftest::FaultyFileSystem faulty;
            faulty.failAt(call, nth, call == Call::Write ? ENOSPC : EIO);
            std::string fatal;
            save(faulty, fatal);
            ASSERT_TRUE(faulty.failed());
            ++faults;
            const bool toldOld = fatal.find("were left as they were") != std::string::npos;
            if (toldOld) {
                EXPECT_EQ(readNumbers("redpawn.fac"), picture_) << fatal;
                EXPECT_EQ(readNumbers("redpawn.msk"), oldMask) << fatal;
            }
            if (!fatal.empty()) {
                EXPECT_NE(fatal.find("could not be saved"), std::string::npos) << fatal;
            }
            // The next start of either program.
            svc::FileSystem system;
            EXPECT_EQ(svc::completeInterruptedSaves(system, ".", app::dataFolderFileNames()),
                      std::vector<std::string>{});
            const std::vector<int> picture = readNumbers("redpawn.fac"), mask = readNumbers("redpawn.msk");
            const bool bothOld = picture == picture_ && mask == oldMask;
            const bool bothNew = picture == edited && mask == maskOf(edited);
            EXPECT_TRUE(bothOld || bothNew) << fatal;
            if (fatal.empty() || fatal.find("is completed at the next start") != std::string::npos ||
                fatal.find("may not be on disk") != std::string::npos) {
                EXPECT_TRUE(bothNew) << fatal;
            }
            EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"})) << fatal;
        }
    }
    std::printf(
        "[ figures  ] one save of picture and mask: %d faults injected (opens %d, writes %d, syncs %d, "
        "closes %d, chmods %d, renames %d, unlinks %d)\n",
        faults, counter.count(Call::Open), counter.count(Call::Write), counter.count(Call::Sync),
        counter.count(Call::Close), counter.count(Call::Chmod), counter.count(Call::Rename),
        counter.count(Call::Unlink));
    EXPECT_GE(counter.count(Call::Rename), 2);
    EXPECT_GE(counter.count(Call::Sync), 4);  // each file, and the folder after the marker and the renames
}

// A picture the editor could not read whole is not lost to the save that replaces it: it is kept
// as NAME.bad (an earlier one as NAME.bad.1), the new file gets the usual mode, and a later save
// replaces only the editor's own new file.
TEST_F(SaveTest, APictureThatCouldNotBeReadIsKeptAsBadWhenTheSaveReplacesIt) {
    struct Case {
        const char* what;
        std::string bytes;
        bool earlier;  // a NAME.bad of an earlier time is there
    };
    const Case cases[] = {
        {"short", "7\r\n8\r\n", false},
        {"not numbers", "\x89PNG\r\n\x1a\n", false},
        {"short, with an earlier one kept", "9\r\n", true},
    };
    for (const Case& c : cases)
        for (const char* saves : {"enter", "\"p\" \"w\" \"p\""}) {
            SCOPED_TRACE(std::string(c.what) + ", saved with " + saves);
            for (const std::string& name : filesInDir(dir_)) fs::remove(name);
            rftest::writeFile("redpawn.fac", c.bytes);
            ::chmod("redpawn.fac", 0600);
            std::vector<std::string> expected = {"redpawn.fac", "redpawn.fac.bad", "redpawn.msk"};
            if (c.earlier) {
                rftest::writeFile("redpawn.fac.bad", "an earlier one");
                expected.insert(expected.begin() + 2, "redpawn.fac.bad.1");
            }
            Outcome out = editPawn(std::string("\"c\" ") + saves);
            EXPECT_EQ(fileBytes("redpawn.fac.bad"), c.bytes);
            if (c.earlier) {
                EXPECT_EQ(fileBytes("redpawn.fac.bad.1"), "an earlier one");
            }
            EXPECT_EQ(readNumbers("redpawn.fac"), out.picture());
            EXPECT_EQ(readNumbers("redpawn.msk"), maskOf(out.picture()));
            EXPECT_EQ(fs::status("redpawn.fac").permissions() & fs::perms::others_read, fs::perms::others_read);
            EXPECT_EQ(filesInDir(dir_), expected);
            EXPECT_EQ(out.text(25, 1, 34), "it is kept as redpawn.fac.bad     ");
        }
}

// The same for a picture that may not be read (its permissions): the file call says so.
TEST_F(SaveTest, APictureThatMayNotBeReadIsKeptAsBad) {
    rftest::FaultyFileSystem faulty;
    faulty.failAt(rftest::FaultyFileSystem::Call::Open, 1, EACCES);  // the loading's open
    rftest::ScriptedBackend backend;
    svc::Services s(backend);
    s.useFileSystem(faulty);
    s.setScreenMode(svc::ScreenMode::LowRes256);
    pix::Editor ed(s);
    ed.state.pieceKey = "6";
    ed.state.setKey = "2";
    ed.state.imageFileName = "redpawn.fac";
    testing::internal::CaptureStderr();
    pix::drawEditorPanel(ed);
    pix::loadPicture(ed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("pixsmith: redpawn.fac: unreadable: Permission denied; a save keeps it as redpawn.fac.bad"),
              std::string::npos)
        << err;
    EXPECT_EQ(rftest::textAt(s.screen(), 24, 1, 29), "redpawn.fac cannot be read;  ");
    pix::savePictureAndMask(ed);
    EXPECT_EQ(fileBytes("redpawn.fac.bad"), oldPicture_);
    EXPECT_EQ(readNumbers("redpawn.fac"), std::vector<int>(551, 0));
    EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.fac.bad", "redpawn.msk"}));
}

// A picture that is a pipe: it loads as a picture that cannot be read does (black), and the save
// refuses to replace it, naming it; the pipe and the mask are as they were.
TEST_F(SaveTest, APictureThatIsNotARegularFileIsNeverReplaced) {
    fs::remove("redpawn.fac");
    ASSERT_EQ(::mkfifo("redpawn.fac", 0644), 0);
    Outcome out = editPawn("\"w\" space enter");
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.fatalMessage.find("redpawn.fac: not a regular file"), std::string::npos) << out.fatalMessage;
    EXPECT_NE(out.fatalMessage.find("were left as they were"), std::string::npos) << out.fatalMessage;
    EXPECT_TRUE(fs::is_fifo("redpawn.fac"));
    EXPECT_EQ(fileBytes("redpawn.msk"), oldMask_);
    EXPECT_EQ(filesInDir(dir_), (std::vector<std::string>{"redpawn.fac", "redpawn.msk"}));
}

TEST_F(SaveTest, TheProgramEditsTheChosenPicture) {
    rftest::writeNumbers("blunite.fac", picture_);
    const int status = app::runHeadless("\"9\" \"5\" \"7\" \"1\" \"w\" \"w\" space right \"c\" enter", dir_.string(),
                                        pix::runPixsmith);
    EXPECT_EQ(status, 0);
    std::vector<int> expected = picture_;
    expected[at(1, 1)] = 46;
    EXPECT_EQ(readNumbers("blunite.fac"), expected);
    EXPECT_EQ(readNumbers("blunite.msk"), maskOf(expected));
    expectOldFilesUntouched();  // the red pawn was not chosen
}

}  // namespace
