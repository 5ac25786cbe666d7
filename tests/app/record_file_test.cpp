// --record never replaces the script it plays or a file of the data folder, however it is named,
// and replaces its own file only once the run has ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "app/run_program.h"
#include "scratch_folder.h"
#include "services/services.h"

namespace {

namespace fs = std::filesystem;
using rftest::readFile;
using rftest::ScratchFolder;
using rftest::writeFile;

TEST(Record, NeverReplacesTheScriptOrADataFile) {
    ScratchFolder dir;
    const fs::path data = dir.path() / "data";
    fs::create_directory(data);
    writeFile(dir.file("keys.txt"), "\"x\"\n");
    writeFile(data / "records.sav", "1\r\n");
    writeFile(data / "redking.fac", "7\r\n");
    writeFile(data / "redking.msk", "8\r\n");
    fs::create_symlink("keys.txt", dir.file("keys-link.txt"));
    fs::create_hard_link(dir.file("keys.txt"), dir.file("keys-hard.txt"));
    fs::create_hard_link(data / "redking.msk", dir.file("mask-hard.txt"));
    const struct Case {
        const char* what;
        std::string record;  // as typed, from the folder the program starts in
        const char* reason;
    } cases[] = {
        {"the script by another spelling", "./keys.txt", "the same file as the script"},
        {"the script by its absolute name", dir.file("keys.txt"), "the same file as the script"},
        {"a link to the script", "keys-link.txt", "the same file as the script"},
        {"a hard link to the script", "keys-hard.txt", "the same file as the script"},
        {"the records", "data/records.sav", "a file of the data folder"},
        {"a picture", "data/../data/redking.fac", "a file of the data folder"},
        {"a data file not there yet", "data/bluking.fac", "a file of the data folder"},
        {"a hard link to a mask", "mask-hard.txt", "the same file as"},
    };
    const rftest::ScopedChdir started(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const int status =
            app::runMain("rumblefort", {"--headless", "--keys", "keys.txt", "--data", "data", "--record", c.record},
                         [](svc::Services&) { ADD_FAILURE() << "ran"; });
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(fs::current_path(), dir.path());
    }
    EXPECT_EQ(readFile(dir.file("keys.txt")), "\"x\"\n");
    EXPECT_EQ(readFile(data / "records.sav"), "1\r\n");
    EXPECT_EQ(readFile(data / "redking.fac"), "7\r\n");
    EXPECT_EQ(readFile(data / "redking.msk"), "8\r\n");
    EXPECT_FALSE(fs::exists(data / "bluking.fac"));
}

// While the run goes on, the old recording is whole and the keys go to FILE.tmp; at the end the
// new one takes its place.
TEST(Record, TheRecordingReplacesTheOldOneOnlyAtTheEnd) {
    ScratchFolder dir;
    writeFile(dir.file("keys.txt"), "\"ab\"\n");
    writeFile(dir.file("rec.txt"), "the old recording\n");
    const rftest::ScopedChdir restored(dir.path());  // the run moves into its data folder
    std::string during, tmpDuring;
    const int status = app::runMain(
        "rumblefort",
        {"--headless", "--keys", dir.file("keys.txt"), "--data", dir.str(), "--record", dir.file("rec.txt")},
        [&](svc::Services& s) {
            while (s.pollKey() != "b") {
            }
            during = readFile(dir.file("rec.txt"));
            tmpDuring = readFile(dir.file("rec.txt.tmp"));
            s.endProgram();
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(during, "the old recording\n");
    EXPECT_NE(tmpDuring.find("wait"), std::string::npos) << tmpDuring;
    const std::string recording = readFile(dir.file("rec.txt"));
    EXPECT_NE(recording.find("\"a\""), std::string::npos) << recording;
    EXPECT_NE(recording.find("\"b\""), std::string::npos) << recording;
    EXPECT_FALSE(fs::exists(dir.file("rec.txt.tmp")));
}

// A recording that could not be written whole (a full disk) replaces nothing: the old FILE stays
// as it was and FILE.tmp goes, in either program. The disk is full for the run alone: a child
// process whose files may not grow past a few hundred bytes.
TEST(Record, AWriteErrorKeepsTheOldRecordingAndRemovesTheTemporaryFile) {
    for (const char* program : {"rumblefort", "pixsmith"}) {
        SCOPED_TRACE(program);
        ScratchFolder dir;
        std::string keys;
        for (int i = 0; i < 100; ++i) keys += "\"a\"\n";
        writeFile(dir.file("keys.txt"), keys);
        writeFile(dir.file("rec.txt"), "the old recording\n");
        rftest::copyDefaultDataFiles(dir.path());  // nothing else is written in the run
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            const rlimit small{400, 400};
            ::setrlimit(RLIMIT_FSIZE, &small);
            const int status = app::runMain(
                program,
                {"--headless", "--keys", dir.file("keys.txt"), "--data", dir.str(), "--record", dir.file("rec.txt")},
                [](svc::Services& s) {
                    for (;;) s.pollKey();
                });
            std::_Exit(status);
        }
        int raw = 0;
        ASSERT_EQ(::waitpid(child, &raw, 0), child);
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_EQ(readFile(dir.file("rec.txt")), "the old recording\n");
        EXPECT_FALSE(fs::exists(dir.file("rec.txt.tmp")));
    }
}

}  // namespace
