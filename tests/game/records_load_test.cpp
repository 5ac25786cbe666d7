// Loading records.sav at start-up, its recovery and the unusable-drive screen.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "services/safe_save.h"

#include "end/records_file.h"
#include "end/records_load.h"
#include "file_size_limit.h"
#include "game_fixture.h"
#include "lock_probe.h"
#include "scratch_folder.h"
#include "screen_text.h"
#include "scripted_backend.h"

using namespace rftest;

namespace {

std::string zerosFile() {
    std::string s;
    for (int i = 0; i < 39; ++i) s += "0\r\n";
    return s;
}

TEST(LoadRecords, AMissingFileIsCreatedWith39Zeros) {
    ScratchFolder dir(ScratchFolder::Enter);
    TestGame rig(TestGame::Bare);
    rig.g.state.recordsTable.fill(7);
    rf::loadRecords(rig.g);
    EXPECT_EQ(readFile("records.sav"), zerosFile());
    for (int i = 1; i <= 39; ++i) EXPECT_EQ(rig.g.state.recordsTable[i], 0) << i;
    EXPECT_FALSE(std::filesystem::exists("records.bad"));
    for (int k = 1; k <= 12; ++k) EXPECT_FALSE(rig.svc.files().isOpen(k));
}

TEST(LoadRecords, AFileOf40LinesGivesItsFirst39AndStaysUnchanged) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::vector<std::string> lines;
    for (int i = 1; i <= 40; ++i) lines.push_back(std::to_string(i * 10) + (i == 1 ? ".25" : ""));
    lines[1] = "-3";
    lines[2] = ".5";
    writeLines("records.sav", lines);
    const std::string before = readFile("records.sav");
    TestGame rig(TestGame::Bare);
    rf::loadRecords(rig.g);
    const auto& t = rig.g.state.recordsTable;
    EXPECT_EQ(t[1], 10.25f);
    EXPECT_EQ(t[2], -3);
    EXPECT_EQ(t[3], .5f);
    for (int i = 4; i <= 39; ++i) EXPECT_EQ(t[i], i * 10) << i;
    EXPECT_EQ(t[0], 0);  // entry 0 is not part of the table
    EXPECT_EQ(readFile("records.sav"), before);
    EXPECT_FALSE(std::filesystem::exists("records.bad"));
}

TEST(LoadRecords, AnUnusableFileIsMovedToRecordsBadAndReplacedByZeros) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    std::vector<std::string> short38(38, "5"), edited(39, "4");
    edited[20] = "four";
    const std::vector<Case> cases = {{"38 lines", short38}, {"a line that is no number", edited}, {"empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir(ScratchFolder::Enter);
        writeLines("records.sav", c.lines);
        const std::string damaged = readFile("records.sav");
        writeLines("records.bad", {"an older one"});
        TestGame rig(TestGame::Bare);
        rig.g.state.recordsTable.fill(9);
        rf::loadRecords(rig.g);
        EXPECT_EQ(readFile("records.sav"), zerosFile());
        EXPECT_EQ(readFile("records.bad"), damaged);
        for (int i = 1; i <= 39; ++i) EXPECT_EQ(rig.g.state.recordsTable[i], 0) << i;
    }
}

TEST(LoadRecords, ADiskThatFillsUpDuringTheRecoveryLosesNoFile) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::vector<std::string> edited(39, "4");
    edited[20] = "four";
    writeLines("records.sav", edited);
    const std::string damaged = readFile("records.sav");
    {
        const FileSizeLimit full(4);
        TestGame rig(TestGame::Bare);
        rig.backend.keys.push_back("x");  // ends the unusable-drive message
        bool heldAtAKey = false;          // another program's start would wait for this player
        rig.backend.onPoll = [&](const svc::Screen&, const std::string&) {
            heldAtAKey = heldAtAKey || !LockProbe::lockFree(LOCK_EX);
        };
        EXPECT_THROW(rf::loadRecords(rig.g), svc::ProgramEnd);
        EXPECT_FALSE(heldAtAKey) << "the message waits with the data folder free";
    }
    EXPECT_EQ(readFile("records.sav"), damaged);  // nothing was moved for a recovery that failed
    // The next start, with room on the disk again, still has the hand-edited file to set aside.
    TestGame rig(TestGame::Bare);
    rf::loadRecords(rig.g);
    EXPECT_EQ(readFile("records.sav"), zerosFile());
    EXPECT_EQ(readFile("records.bad"), damaged);
    EXPECT_FALSE(std::filesystem::exists(svc::temporaryFileName("records.sav")));
}

// The window closed at any step of the loading: while a file is read the program ends at once;
// during the recovery's save it ends at the next keyboard poll, after the fresh file has been
// made in full and the damaged one kept as records.bad. Either way no temporary file is left and
// the folder holds the old file alone or both.
TEST(LoadRecords, TheWindowClosedAtAnyStepOfTheRecoveryLosesNoFile) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::vector<std::string> edited(39, "4");
    edited[20] = "four";
    const std::string zeros = zerosFile();
    auto names = [] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(".")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // Runs the loading with the window closed at `closeAt`; true when it ended the program at once.
    long reports = 0;
    auto load = [&](long closeAt) {
        rftest::ScriptedBackend backend;
        backend.endWhenKeysRunOut = false;  // no key is ever waiting
        svc::Services services(backend);
        rf::Game game(services);
        backend.closeAtAdvance = closeAt;
        bool endedAtOnce = false;
        try {
            rf::loadRecords(game);
        } catch (const svc::ProgramEnd&) {
            endedAtOnce = true;
        }
        reports = backend.advanceCount();
        if (!endedAtOnce && closeAt > 0) {
            EXPECT_THROW(services.pollKey(), svc::ProgramEnd);
        }
        return endedAtOnce;
    };
    writeLines("records.sav", edited);
    const std::string damaged = readFile("records.sav");
    ASSERT_FALSE(load(-1));
    const long perLoad = reports;
    int heldBack = 0;
    for (long closeAt = 1; closeAt <= perLoad; ++closeAt) {
        SCOPED_TRACE("closed at clock report " + std::to_string(closeAt) + " of " + std::to_string(perLoad));
        std::filesystem::remove("records.bad");
        writeLines("records.sav", edited);
        const bool endedAtOnce = load(closeAt);
        heldBack += endedAtOnce ? 0 : 1;
        if (names().size() == 1) {
            EXPECT_TRUE(endedAtOnce) << "the old file alone is left only by an end before the recovery";
            EXPECT_EQ(readFile("records.sav"), damaged);
            continue;
        }
        EXPECT_EQ(readFile("records.sav"), zeros);
        EXPECT_EQ(readFile("records.bad"), damaged);
        EXPECT_EQ(names(), (std::vector<std::string>{"records.bad", "records.sav"}));
    }
    EXPECT_GT(heldBack, 3) << "the window was closed during the recovery's save";
}

// A pipe in place of records.sav is neither read (it would wait for ever) nor replaced: the
// drive is reported unusable, the reason goes to standard error, and the pipe stays.
TEST(LoadRecords, APipeInPlaceOfTheFileIsReportedAndLeftAlone) {
    ScratchFolder dir(ScratchFolder::Enter);
    ASSERT_EQ(::mkfifo("records.sav", 0644), 0);
    TestGame rig(TestGame::Bare);
    rig.backend.keys.push_back("x");
    testing::internal::CaptureStderr();
    try {
        rf::loadRecords(rig.g);
        ADD_FAILURE() << "loadRecords returned";
    } catch (const svc::ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("records.sav: not a regular file"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_fifo("records.sav"));
    EXPECT_FALSE(std::filesystem::exists("records.bad"));
}

// A working directory that has been removed: nothing can be created in it, not even by root.
class UnusableDrive : public ::testing::Test {
protected:
    ScratchFolder dir{ScratchFolder::Enter};
    void SetUp() override {
        std::filesystem::path gone = dir.path() / "gone";
        std::filesystem::create_directory(gone);
        std::filesystem::current_path(gone);
        std::filesystem::remove(gone);
    }
};

TEST_F(UnusableDrive, TheMessageFillsTheScreenUntilAKeyThenTheProgramEnds) {
    TestGame rig(TestGame::Bare);
    // Forty empty polls and a lone NUL are no key; the right arrow is.
    rig.backend.keys.assign(40, "");
    rig.backend.keys.push_back(std::string(1, '\0'));
    rig.backend.keys.push_back(svc::keys::kRight);
    std::vector<std::string> rowsAtLastPoll;
    rig.backend.onPoll = [&](const svc::Screen& s, const std::string& key) {
        if (key != svc::keys::kRight) return;
        for (int r = 1; r <= 25; ++r) rowsAtLastPoll.push_back(textAt(s, r, 1, 37));
        EXPECT_EQ(s.mode(), svc::ScreenMode::HighRes16);
        EXPECT_EQ(inkAt(s, 25, 1), 9);
    };
    try {
        rf::loadRecords(rig.g);
        ADD_FAILURE() << "loadRecords returned";
    } catch (const svc::ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(rig.backend.polls(), 42);
    ASSERT_EQ(rowsAtLastPoll.size(), 25u);
    // 42 lines printed: the text has scrolled and every row holds the message, the newest on
    // the bottom row.
    for (int r = 0; r < 25; ++r) EXPECT_EQ(rowsAtLastPoll[r], "You cannot run game from this drive  ") << r + 1;
    for (int k = 1; k <= 12; ++k) EXPECT_FALSE(rig.svc.files().isOpen(k));
}

}  // namespace

namespace {

// A records file set aside keeps the earlier ones (records.bad.1 the latest, up to .9), never
// passes its mode to the new file, and the player is told why and where it went.
TEST(LoadRecords, ASetAsideFileKeepsTheEarlierOnesAndNotItsMode) {
    ScratchFolder dir(ScratchFolder::Enter);
    writeLines("records.sav", {"damaged"});
    ASSERT_EQ(::chmod("records.sav", 0200), 0);  // write-only: a mode no new file may take
    writeLines("records.bad", {"bad 0"});
    for (int n = 1; n <= 9; ++n) writeLines("records.bad." + std::to_string(n), {"bad " + std::to_string(n)});
    TestGame rig(TestGame::Bare);
    testing::internal::CaptureStderr();
    rf::loadRecords(rig.g);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("records.sav"), zerosFile());
    struct stat st {};
    ASSERT_EQ(::stat("records.sav", &st), 0);
    EXPECT_EQ(st.st_mode & 0444, 0444u & ~static_cast<unsigned>(::umask(::umask(0)))) << "readable again";
    EXPECT_EQ(readFile("records.bad"), "damaged\r\n");
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(readFile("records.bad." + std::to_string(n)), "bad " + std::to_string(n - 1) + "\r\n") << n;
    EXPECT_FALSE(std::filesystem::exists("records.bad.10"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("records.sav"), std::string::npos) << said;
    EXPECT_NE(said.find("records.bad"), std::string::npos) << said;
}

// Unreadable for the player (mode 000): the start sets it aside and goes on, and so does the next.
TEST(LoadRecords, AnUnreadableFileDoesNotStopTheNextStart) {
    ScratchFolder dir(ScratchFolder::Enter);
    ASSERT_EQ(::chmod(dir.str().c_str(), 0777), 0);  // the ordinary user below must reach it
    writeLines("records.sav", std::vector<std::string>(39, "3"));
    ASSERT_EQ(::chmod("records.sav", 0), 0);
    // Root reads any file, so the starts run in a child process as an ordinary user.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            ::umask(022);
            for (int start = 1; start <= 2; ++start) {
                TestGame rig(TestGame::Bare);
                rf::loadRecords(rig.g);  // the unusable-drive screen would end the child with status 1
            }
            std::_Exit(readFile("records.sav") == zerosFile() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "records.sav");
    ASSERT_EQ(::chmod("records.bad", 0600), 0);
    EXPECT_EQ(readNumbers("records.bad"), std::vector<int>(39, 3)) << "the old file is kept";
}

}  // namespace
