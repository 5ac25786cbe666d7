// records.sav as saveRecords writes it, read back by loadRecords, and the failed save that keeps
// the previous file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "end/records_file.h"
#include "end/records_load.h"
#include "faulty_file_system.h"
#include "game_fixture.h"
#include "lock_probe.h"
#include "scratch_folder.h"
#include "screen_text.h"
#include "scripted_backend.h"

namespace {

using namespace rftest;

namespace fs = std::filesystem;
using rftest::FaultyFileSystem;

const std::string kTemporary = svc::temporaryFileName("records.sav");

std::string lines(std::initializer_list<const char*> values) {
    std::string out;
    for (const char* v : values) out += std::string(v) + "\r\n";
    return out;
}

// The names in a folder, in order.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The words of the top rows of a screen, rows joined by a blank.
std::string wordsOnScreen(const svc::Screen& screen, int rows) {
    std::string out;
    for (int row = 1; row <= rows; ++row) {
        std::string text = textAt(screen, row, 1, 40);
        text.erase(text.find_last_not_of(' ') + 1);
        if (!text.empty()) out += (out.empty() ? "" : " ") + text;
    }
    return out;
}

std::string zeros(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "0\r\n";
    return out;
}

TEST(RecordsFile, ThirtyNineLinesInTheFileNumberForm) {
    ScratchFolder folder(ScratchFolder::Enter);
    TestGame t;
    auto& rec = t.g.state.recordsTable;
    const float values[] = {0, 12, 83.25f, 0.5f, 1234.5678f, -3, 2, 0.25f, -0.5f, 7};
    for (int i = 0; i < 10; ++i) rec[1 + i] = values[i];
    for (int i = 11; i <= 39; ++i) rec[i] = static_cast<float>(i);
    rf::saveRecords(t.g);
    std::string expected = lines({"0", "12", "83.25", ".5", "1234.568", "-3", "2", ".25", "-.5", "7"});
    for (int i = 11; i <= 39; ++i) expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(expected, readFile("records.sav"));
    EXPECT_FALSE(fs::exists(kTemporary));
    EXPECT_TRUE(t.backend.screensAtKeys.empty()) << "no message, no wait";
}

TEST(RecordsFile, ReadsBackToSevenDigitsIncludingTheExponentForm) {
    ScratchFolder folder(ScratchFolder::Enter);
    TestGame t;
    auto& rec = t.g.state.recordsTable;
    const float values[] = {12345678.0f, 1e12f, 3.0e-9f, 0.1f, 99999.99f, -2.5e8f};
    for (int i = 0; i < 6; ++i) rec[1 + i] = values[i];
    rf::saveRecords(t.g);
    const std::string text = readFile("records.sav");
    EXPECT_NE(std::string::npos, text.find_first_of("eE")) << "large values need the exponent form:\n" << text;

    TestGame reader;
    reader.g.state.recordsTable.fill(-1);
    rf::loadRecords(reader.g);
    for (int i = 0; i < 6; ++i) {
        char seven[32];
        std::snprintf(seven, sizeof seven, "%.7g", static_cast<double>(values[i]));
        EXPECT_FLOAT_EQ(std::stof(seven), reader.g.state.recordsTable[1 + i]) << "entry " << 1 + i;
    }
    for (int i = 7; i <= 39; ++i) EXPECT_EQ(0, reader.g.state.recordsTable[i]);
    EXPECT_EQ(text, readFile("records.sav")) << "loading a good file leaves it as it is";
}

TEST(RecordsFile, AFileOfMoreThanThirtyNineLinesLoadsAndIsSavedAsExactlyThirtyNine) {
    ScratchFolder folder(ScratchFolder::Enter);
    std::string content;
    for (int i = 1; i <= 45; ++i) content += std::to_string(i) + "\r\n";
    writeFile("records.sav", content);
    TestGame t;
    rf::loadRecords(t.g);
    EXPECT_EQ(39, t.g.state.recordsTable[39]);
    EXPECT_EQ(content, readFile("records.sav"));
    rf::saveRecords(t.g);
    std::string expected;
    for (int i = 1; i <= 39; ++i) expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(expected, readFile("records.sav"));
}

// A save that fails says so until a key and keeps the new figures in memory for the next save;
// returns the screen of the message.
// `readStderr`: also on standard error (a death test's child leaves that to its parent).
svc::Screen expectFailedSaveIsShown(TestGame& t, bool readStderr = true) {
    t.g.state.recordsTable[27] = 5;
    t.press({"k"});
    bool heldAtAKey = false;  // another program's save or start would wait for this player
    t.backend.onPoll = [&](const svc::Screen&, const std::string&) {
        heldAtAKey = heldAtAKey || !LockProbe::lockFree(LOCK_EX);
    };
    if (readStderr) testing::internal::CaptureStderr();
    rf::saveRecords(t.g);
    if (readStderr) {
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("records.sav could not be saved: records.sav", 0), 0u)
            << "also where nobody sees the screen: " << said;
    }
    EXPECT_FALSE(heldAtAKey) << "the message waits with the data folder free";
    EXPECT_TRUE(t.backend.keys.empty()) << "the message waits for a key";
    EXPECT_EQ(5, t.g.state.recordsTable[27]);
    EXPECT_FALSE(t.svc.files().isOpen(1));
    if (t.backend.screensAtKeys.size() != 1) {
        ADD_FAILURE() << t.backend.screensAtKeys.size() << " screens at keys";
        return svc::Screen();
    }
    EXPECT_EQ("records.sav could not be saved: ", textAt(t.backend.screensAtKeys[0], 1, 1, 32));
    return t.backend.screensAtKeys[0];
}

// A save that cannot be completed leaves the old file as it was.
void expectFailedSaveKeepsTheOldFile(TestGame& t, const std::string& oldContent, bool readStderr = true) {
    expectFailedSaveIsShown(t, readStderr);
    EXPECT_EQ(oldContent, readFile("records.sav"));
}

// A folder under the temporary file's name would fail every save: an empty one is removed, one
// with files in it moved aside whole, and the save goes on.
TEST(RecordsFile, AFolderInTheWayOfTheTemporaryFileIsClearedOrMovedAside) {
    for (const bool withAFile : {false, true}) {
        SCOPED_TRACE(withAFile ? "a folder with a file" : "an empty folder");
        ScratchFolder folder(ScratchFolder::Enter);
        writeFile("records.sav", zeros(39));
        fs::create_directory(kTemporary);
        if (withAFile) writeFile(kTemporary + "/mine", "kept\n");
        TestGame t;
        t.g.state.recordsTable[27] = 5;
        rf::saveRecords(t.g);
        EXPECT_TRUE(t.backend.screensAtKeys.empty()) << "no message";
        EXPECT_EQ(zeros(26) + "5\r\n" + zeros(12), readFile("records.sav"));
        if (withAFile) {
            EXPECT_EQ(filesIn(folder.path()), (std::vector<fs::path>{"records.sav", kTemporary + ".in-the-way"}));
            EXPECT_EQ(readFile(kTemporary + ".in-the-way/mine"), "kept\n");
        } else {
            EXPECT_EQ(filesIn(folder.path()), std::vector<fs::path>{"records.sav"});
        }
    }
}

TEST(RecordsFileFailure, AFullDiskOrAFailingDisk) {
    struct Case {
        FaultyFileSystem::Call call;
        int nth;
        int error;
        const char* reason;
    };
    // The opens: the folder's lock, records.sav read as it is now, then the temporary file.
    const Case cases[] = {{FaultyFileSystem::Call::Open, 3, ENOSPC, "No space left on device"},
                          {FaultyFileSystem::Call::Write, 1, ENOSPC, "No space left on device"},
                          {FaultyFileSystem::Call::Sync, 1, EIO, "Input/output error"},
                          {FaultyFileSystem::Call::Rename, 1, EIO, "Input/output error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultyFileSystem::name(c.call));
        ScratchFolder folder(ScratchFolder::Enter);
        const std::string old = lines({"1", "2", "3"}) + zeros(36);
        writeFile("records.sav", old);
        FaultyFileSystem faulty;
        faulty.failAt(c.call, c.nth, c.error);
        TestGame t;
        t.svc.useFileSystem(faulty);
        expectFailedSaveKeepsTheOldFile(t, old);
        const std::string message = wordsOnScreen(t.backend.screensAtKeys.at(0), 6);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(std::vector<fs::path>{"records.sav"}, filesIn(folder.path())) << "the half-written file is removed";
    }
}

// Only the folder could not be synced: the new file is in place, but the save is not reported
// as done, since it may not be on the disk.
TEST(RecordsFileFailure, AFolderThatCannotBeSyncedIsAFailedSave) {
    ScratchFolder folder(ScratchFolder::Enter);
    writeFile("records.sav", zeros(39));
    FaultyFileSystem faulty;
    faulty.failAt(FaultyFileSystem::Call::Sync, 2, EIO);  // the file's sync is the first, the folder's the second
    TestGame t;
    t.svc.useFileSystem(faulty);
    t.g.state.recordsTable[27] = 5;
    t.press({"k"});
    bool heldAtAKey = false;  // another program's save or start would wait for this player
    t.backend.onPoll = [&](const svc::Screen&, const std::string&) {
        heldAtAKey = heldAtAKey || !LockProbe::lockFree(LOCK_EX);
    };
    rf::saveRecords(t.g);
    EXPECT_FALSE(heldAtAKey) << "the message waits with the data folder free";
    ASSERT_EQ(1u, t.backend.screensAtKeys.size());
    const svc::Screen& screen = t.backend.screensAtKeys[0];
    const std::string message = wordsOnScreen(screen, 6);
    EXPECT_EQ("records.sav could not be saved: ", textAt(screen, 1, 1, 32));
    EXPECT_NE(message.find("in place but may not be on disk"), std::string::npos) << message;
    EXPECT_EQ(zeros(26) + "5\r\n" + zeros(12), readFile("records.sav"));
}

TEST(RecordsFileFailure, AFolderThatCannotBeWritten) {
    ScratchFolder folder(ScratchFolder::Enter);
    const std::string old = zeros(39);
    writeFile("records.sav", old);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root may write into any folder, so the save runs in a child process as an ordinary user.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
            TestGame t;
            expectFailedSaveKeepsTheOldFile(t, old, false);
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "records.sav could not be saved: records.sav");
    fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST(RecordsFileFailure, TheNextSaveWritesTheFiguresKeptInMemory) {
    ScratchFolder folder(ScratchFolder::Enter);
    writeFile("records.sav", zeros(39));
    FaultyFileSystem faulty;
    faulty.failAt(FaultyFileSystem::Call::Write, 1, ENOSPC);  // the first save only
    TestGame t;
    t.svc.useFileSystem(faulty);
    t.g.state.recordsTable[3] = 1;
    t.press({"k"});
    testing::internal::CaptureStderr();
    rf::saveRecords(t.g);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(faulty.failed());
    EXPECT_EQ(zeros(39), readFile("records.sav"));
    t.g.state.recordsTable[3] += 1;
    rf::saveRecords(t.g);
    EXPECT_EQ(zeros(2) + "2\r\n" + zeros(36), readFile("records.sav"));
}

// The window closed at any step of the save: the save is finished first, so records.sav holds the
// game's results and no temporary file is left; the program ends at its next keyboard poll.
TEST(RecordsFile, TheWindowClosedAtAnyStepOfTheSaveKeepsTheGamesResults) {
    auto runSave = [](long closeAt, long& reports) {
        rftest::ScriptedBackend backend;
        backend.endWhenKeysRunOut = false;  // no key is ever waiting
        svc::Services services(backend);
        rf::Game g(services);
        for (int i = 1; i <= 39; ++i) g.state.recordsTable[i] = static_cast<float>(i) + 0.5f;
        backend.closeAtAdvance = closeAt;
        EXPECT_NO_THROW(rf::saveRecords(g)) << "the save runs to its end";
        reports = backend.advanceCount();
        if (closeAt > 0) {
            EXPECT_THROW(services.pollKey(), svc::ProgramEnd);
        }
    };
    ScratchFolder folder(ScratchFolder::Enter);
    std::string expected;
    for (int i = 1; i <= 39; ++i) expected += std::to_string(i) + ".5\r\n";
    long perSave = 0;
    runSave(-1, perSave);
    ASSERT_GT(perSave, 3);
    for (long closeAt = 1; closeAt <= perSave; ++closeAt) {
        SCOPED_TRACE("closed at clock report " + std::to_string(closeAt) + " of " + std::to_string(perSave));
        writeFile("records.sav", zeros(39));
        long reports = 0;
        runSave(closeAt, reports);
        EXPECT_EQ(expected, readFile("records.sav"));
        EXPECT_EQ(std::vector<fs::path>{"records.sav"}, filesIn(folder.path()));
    }
}

// A backend whose storage refuses the files of a finished save (a browser without room left) makes
// it a failed save like any other: the message until a key, the figures kept for the next save.
TEST(RecordsFileFailure, TheStorageRefusesTheFinishedSave) {
    ScratchFolder folder(ScratchFolder::Enter);
    writeFile("records.sav", zeros(39));
    TestGame t;
    t.backend.storageRefuses = "QuotaExceededError: no room left";
    const svc::Screen message = expectFailedSaveIsShown(t);
    const std::string words = wordsOnScreen(message, 6);
    EXPECT_NE(words.find("QuotaExceededError: no room left"), std::string::npos) << words;
    EXPECT_EQ(std::vector<fs::path>{"records.sav"}, filesIn(folder.path()));
}

}  // namespace
namespace {

std::string numbersFile(const rf::RecordsTable& t) {
    std::string out;
    for (int i = 1; i <= 39; ++i) out += svc::fileNumber(t[i]) + "\r\n";
    return out;
}

// Two games on one data folder (two windows, or a window and a headless run): each save adds its
// own game to what the file holds then, and the table is then the file's. Alone, a game saves
// exactly the figures it holds.
TEST(RecordsMerge, EachGameAddsItsOwnResultToWhatTheFileHoldsNow) {
    // One finished game: side 1's turn seconds, its king left, the enemy king caught, a game
    // played, the kill by the kind at `killEntry`.
    auto play = [](rf::Game& g, float seconds, int killEntry) {
        g.state.recordsTable[1] += seconds;
        g.state.recordsTable[3] += 1;
        g.state.recordsTable[9] += 1;
        g.state.recordsTable[27] += 1;
        g.state.recordsTable[killEntry] += 1;
    };
    ScratchFolder folder(ScratchFolder::Enter);
    rf::RecordsTable start{};
    for (int i = 1; i <= 39; ++i) start[i] = static_cast<float>(i);
    start[1] = 1234.567f;  // rounded by every addition, as the game always did

    writeFile("records.sav", numbersFile(start));
    TestGame alone(TestGame::Bare);
    rf::loadRecords(alone.g);
    play(alone.g, 83.25f, 30);
    const rf::RecordsTable held = alone.g.state.recordsTable;
    rf::saveRecords(alone.g);
    EXPECT_EQ(readFile("records.sav"), numbersFile(held)) << "one game alone: exactly its figures";

    start[1] = 100.5f;
    writeFile("records.sav", numbersFile(start));
    TestGame first(TestGame::Bare), second(TestGame::Bare);
    rf::loadRecords(first.g);
    rf::loadRecords(second.g);
    play(first.g, 83.25f, 30);
    rf::saveRecords(first.g);
    play(second.g, 10.5f, 35);
    rf::saveRecords(second.g);
    play(first.g, 0.25f, 28);  // the first window's next game
    rf::saveRecords(first.g);

    rf::RecordsTable expected = start;
    expected[1] = 100.5f + 83.25f + 10.5f + 0.25f;
    expected[3] += 3;
    expected[9] += 3;
    expected[27] += 3;
    expected[28] += 1;
    expected[30] += 1;
    expected[35] += 1;
    EXPECT_EQ(readFile("records.sav"), numbersFile(expected));
    EXPECT_EQ(numbersFile(first.g.state.recordsTable), numbersFile(expected)) << "the screen shows the file's table";
}

// The read of the file and the write of the sum are one step for every other program: no other
// save can come between them.
TEST(RecordsMerge, NoOtherProgramHoldsTheFolderBetweenTheReadAndTheWrite) {
    ScratchFolder folder(ScratchFolder::Enter);
    writeFile("records.sav", zeros(39));
    TestGame t(TestGame::Bare);
    rf::loadRecords(t.g);
    rftest::LockProbe probe;
    probe.probeOpen = [](const std::string& path) { return path == "records.sav"; };
    t.svc.useFileSystem(probe);
    t.g.state.recordsTable[27] = 1;
    rf::saveRecords(t.g);
    ASSERT_EQ(probe.seen.size(), 2u) << "the read and the rename";
    for (const rftest::LockProbe::Seen& seen : probe.seen) EXPECT_FALSE(seen.exclusiveFree) << seen.call;
}

}  // namespace
