// Number files on channels: the bytes written, reading back, and every failure reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "services/errors.h"
#include "services/files.h"

namespace {

using namespace svc;

namespace fs = std::filesystem;

// Each test runs in a fresh working directory, since the services address files by plain names.
class Files : public ::testing::Test {
protected:
    rftest::ScratchFolder folder_{rftest::ScratchFolder::Enter};
    static void put(const std::string& name, const std::string& bytes) { rftest::writeFile(name, bytes); }
    static std::string get(const std::string& name) { return rftest::readFile(name); }
    // The problem of the ServiceError that f throws, or "" when it throws none.
    template <typename F>
    static std::string problem(F f, const std::string& subject) {
        try {
            f();
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.subject(), subject);
            EXPECT_EQ(std::string(e.what()), e.subject() + ": " + e.problem());
            return e.problem();
        }
        return "";
    }
    FileChannels files;

private:
};

TEST_F(Files, WritesTheFileFormWithCrLf) {
    files.open("out.txt", FileMode::Write, 1);
    for (float v : {0.0f, 0.25f, -3.0f, 44.0f, 1234.5678f}) files.writeNumber(1, v);
    files.close(1);
    EXPECT_EQ(get("out.txt"), "0\r\n.25\r\n-3\r\n44\r\n1234.568\r\n");
    files.open("out.txt", FileMode::Write, 1);  // Write truncates
    files.writeNumber(1, 7);
    files.close(1);
    EXPECT_EQ(get("out.txt"), "7\r\n");
}

TEST_F(Files, ReadsNumbersSeparatedByLineEndsAndCommas) {
    put("in.txt", "  1\r\n\r\n-2.5\n3,4 , 5\r\n\t.25\r\n1E+07\r\n\x1a");
    files.open("in.txt", FileMode::Read, 12);
    for (float want : {1.0f, -2.5f, 3.0f, 4.0f, 5.0f, 0.25f, 1e7f}) EXPECT_EQ(files.readNumber(12), want);
    EXPECT_EQ(problem([&] { files.readNumber(12); }, "in.txt"), "the data ended after 7 numbers");
    files.close(12);
}

TEST_F(Files, TwelveChannelsAtOnce) {
    for (int ch = 1; ch <= 12; ++ch) {
        put("f" + std::to_string(ch), std::to_string(ch * 10) + "\r\n");
        files.open("f" + std::to_string(ch), FileMode::Read, ch);
    }
    for (int ch = 12; ch >= 1; --ch) EXPECT_EQ(files.readNumber(ch), ch * 10.0f);
    for (int ch = 1; ch <= 12; ++ch) files.close(ch);
    EXPECT_FALSE(files.isOpen(5));
}

TEST_F(Files, ReadFailuresNameTheFileAndTheProblem) {
    EXPECT_EQ(problem([&] { files.open("redking.fac", FileMode::Read, 1); }, "redking.fac"), "missing");
    EXPECT_FALSE(files.isOpen(1));

    put("short.msk", "1\r\n2\r\n3\r\n");
    files.open("short.msk", FileMode::Read, 2);
    for (int i = 0; i < 3; ++i) files.readNumber(2);
    EXPECT_EQ(problem([&] { files.readNumber(2); }, "short.msk"), "the data ended after 3 numbers");
    // Still a failure when asked again: never a 0.
    EXPECT_EQ(problem([&] { files.readNumber(2); }, "short.msk"), "the data ended after 3 numbers");

    put("logo.fac", "1\r\n2\r\n\r\nabc\r\n5\r\n");
    files.open("logo.fac", FileMode::Read, 3);
    files.readNumber(3);
    files.readNumber(3);
    EXPECT_EQ(problem([&] { files.readNumber(3); }, "logo.fac"), "line 4 is not a number");

    put("lf.txt", "1\n2,x\n");
    files.open("lf.txt", FileMode::Read, 4);
    files.readNumber(4);
    files.readNumber(4);
    EXPECT_EQ(problem([&] { files.readNumber(4); }, "lf.txt"), "line 2 is not a number");
    put("empty.txt", "");
    files.open("empty.txt", FileMode::Read, 5);
    EXPECT_EQ(problem([&] { files.readNumber(5); }, "empty.txt"), "the data ended after 0 numbers");
    put("digits.txt", std::string(100000, '7'));  // a number without end is refused, not swallowed whole
    files.open("digits.txt", FileMode::Read, 6);
    EXPECT_EQ(problem([&] { files.readNumber(6); }, "digits.txt"), "line 1 is not a number");
}

TEST_F(Files, CallerFaultsOnChannels) {
    put("a.txt", "1\r\n");
    EXPECT_EQ(problem([&] { files.open("a.txt", FileMode::Read, 13); }, "channel 13"), "outside 1..12");
    EXPECT_EQ(problem([&] { files.open("a.txt", FileMode::Read, 0); }, "channel 0"), "outside 1..12");
    EXPECT_EQ(problem([&] { files.readNumber(3); }, "channel 3"), "not open");
    EXPECT_EQ(problem([&] { files.writeNumber(-1, 1); }, "channel -1"), "outside 1..12");
    EXPECT_EQ(problem([&] { files.close(7); }, "channel 7"), "not open");
    files.open("a.txt", FileMode::Read, 3);
    EXPECT_EQ(problem([&] { files.open("a.txt", FileMode::Read, 3); }, "channel 3"), "already open");
    EXPECT_NE(problem([&] { files.writeNumber(3, 1); }, "a.txt"), "");
    files.open("b.txt", FileMode::Write, 4);
    EXPECT_NE(problem([&] { files.readNumber(4); }, "b.txt"), "");
}

TEST_F(Files, WriteFailuresAreReported) {
    EXPECT_EQ(problem([&] { files.open("no/such/dir/records.sav", FileMode::Write, 1); }, "no/such/dir/records.sav")
                  .rfind("could not be written: ", 0),
              0u);
    if (fs::exists("/dev/full")) {
        // A full disk shows when the data is flushed at the latest.
        files.open("/dev/full", FileMode::Write, 2);
        std::string p = problem(
            [&] {
                for (int i = 0; i < 5000; ++i) files.writeNumber(2, 123456);
                files.close(2);
            },
            "/dev/full");
        EXPECT_EQ(p.rfind("could not be written: ", 0), 0u) << p;
        // A caller that closes after the failed write hears of it again.
        if (files.isOpen(2)) {
            EXPECT_NE(problem([&] { files.close(2); }, "/dev/full"), "");
        }
        EXPECT_FALSE(files.isOpen(2));
    }
}

// Anything but a regular file, after following links, is refused at once: a pipe nobody writes
// to would otherwise hold the open (or the first read) for ever.
TEST_F(Files, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo("pipe.fac", 0644), 0);
    fs::create_directory("folder.fac");
    fs::create_symlink("pipe.fac", "link-to-pipe.fac");
    fs::create_symlink("folder.fac", "link-to-folder.fac");
    std::vector<std::string> names = {"pipe.fac", "folder.fac", "link-to-pipe.fac", "link-to-folder.fac"};
    if (fs::exists("/dev/null")) names.push_back("/dev/null");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(problem([&] { files.open(name, FileMode::Read, 1); }, name), "not a regular file");
        EXPECT_FALSE(files.isOpen(1));
    }
    EXPECT_TRUE(fs::is_fifo("pipe.fac"));
    // A link to a regular file is read through.
    put("real.fac", "5\r\n");
    fs::create_symlink("real.fac", "link.fac");
    files.open("link.fac", FileMode::Read, 2);
    EXPECT_EQ(files.readNumber(2), 5.0f);
    files.close(2);
}

// How the text around a number is read: a Ctrl-Z ends the data wherever it stands, the length
// limit counts the number's own characters only, and a value too small for a single-precision
// real reads as 0.
TEST_F(Files, TheTextAroundANumber) {
    const std::string blanks(200, ' ');
    const std::string longest = std::string(62, '0') + "12";  // 64 characters
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<float> numbers;  // read in order; then the next read fails with `then`
        std::string then;
    };
    const std::vector<Case> cases = {
        {"Ctrl-Z right after a number",
         "12\x1a"
         "34\r\n",
         {12},
         "the data ended after 1 numbers"},
        {"Ctrl-Z after a line end",
         "12\r\n\x1a"
         "34\r\n",
         {12},
         "the data ended after 1 numbers"},
        {"Ctrl-Z after a comma",
         "1,\x1a"
         "2",
         {1},
         "the data ended after 1 numbers"},
        {"the file's end right after a number", "7", {7}, "the data ended after 1 numbers"},
        {"blanks after a number do not count", "12" + blanks + "\r\n3\r\n", {12, 3}, "the data ended after 2 numbers"},
        {"blanks before a number do not count", blanks + "12\r\n", {12}, "the data ended after 1 numbers"},
        {"64 characters are a number", longest + "\r\n", {12}, "the data ended after 1 numbers"},
        {"65 are not", longest + "1\r\n", {}, "line 1 is not a number"},
        {"blanks inside a number count", "1" + std::string(63, ' ') + "2\r\n", {}, "line 1 is not a number"},
        {"too small reads as 0",
         "1e-999\r\n-1E-999\r\n1e-46\r\n.1e-99999999999999999999\r\n",
         {0, 0, 0, 0},
         "the data ended after 4 numbers"},
        {"the smallest real is still itself", "1.5e-45\r\n", {1.5e-45f}, "the data ended after 1 numbers"},
        {"too large stays no number", "1e999\r\n", {}, "line 1 is not a number"},
        {"0.0000…1 too small", "0." + std::string(60, '0') + "1\r\n", {0}, "the data ended after 1 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("n.txt", c.bytes);
        files.open("n.txt", FileMode::Read, 1);
        for (float want : c.numbers) EXPECT_EQ(files.readNumber(1), want);
        EXPECT_EQ(problem([&] { files.readNumber(1); }, "n.txt"), c.then);
        files.close(1);
    }
}

}  // namespace
