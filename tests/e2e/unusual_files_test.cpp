// The programs on data files that are not what they should be (pipes), and at a start after a
// pixsmith save that was cut short.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "services/save_steps.h"

namespace {

namespace fs = std::filesystem;

class UnusualFiles : public ::testing::Test {
protected:
    void SetUp() override { rftest::copyDefaultDataFiles(dir_); }
    // Empties the folder and copies the data files in again.
    void freshFolder() {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        rftest::copyDefaultDataFiles(dir_);
    }
    // Runs a program headless in the folder on a key script; its exit status, standard error in
    // `errors`. A program that hangs is stopped, so that the test fails instead of waiting.
    int run(const std::string& program, const std::string& keys, std::string& errors) {
        std::ofstream(dir_ / "keys.txt") << keys << "\n";
        const std::string command = "cd '" + dir_.string() + "' && timeout -k 5 120 '" + std::string(RF_BIN_DIR) + "/" +
                                    program + "' --headless --keys keys.txt --snapshots . > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        errors = rftest::readFile(dir_ / "err.txt");
        fs::remove(dir_ / "keys.txt");
        fs::remove(dir_ / "out.txt");
        fs::remove(dir_ / "err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    void makePipe(const std::string& name) {
        fs::remove(dir_ / name);
        ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0644), 0) << name;
    }
    // Every file of the folder but `except` is a data file exactly as it was delivered, and every
    // data file but those is there.
    void expectDataFilesUntouched(const std::vector<std::string>& except) {
        auto excepted = [&](const std::string& name) {
            return std::find(except.begin(), except.end(), name) != except.end();
        };
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (excepted(name)) continue;
            ASSERT_TRUE(fs::exists(fs::path(RF_DATA_DIR) / name)) << name << " was added";
            EXPECT_EQ(rftest::readFile(entry.path()), rftest::readFile(fs::path(RF_DATA_DIR) / name)) << name;
        }
        for (const auto& entry : fs::directory_iterator(RF_DATA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (!excepted(name)) {
                EXPECT_TRUE(fs::exists(dir_ / name)) << name << " was lost";
            }
        }
    }
    rftest::ScratchFolder folder_;
    fs::path dir_ = folder_.path();
};

// A pipe in place of a file the start reads: the game ends with a message naming the file
// (status 1), without waiting on the pipe, and changes no file.
TEST_F(UnusualFiles, APipeInPlaceOfAFileTheStartReadsEndsTheGameWithAMessage) {
    const std::string startKeys = "\"x\" up down left right enter \"5\"";
    for (const char* name : {"redking.fac", "blupawn.msk", "logo.fac", "records.sav"}) {
        SCOPED_TRACE(name);
        freshFolder();  // a fresh folder for each
        makePipe(name);
        std::string errors;
        EXPECT_EQ(run("rumblefort", startKeys, errors), 1);
        EXPECT_NE(errors.find(std::string(name) + ": not a regular file"), std::string::npos) << errors;
        EXPECT_TRUE(fs::is_fifo(dir_ / name));
        expectDataFilesUntouched({name});
    }
}

// Pipes in place of the pictures of a kill scene: the scene is drawn as far as they could be
// read (not at all), the game ends as usual and is counted.
TEST_F(UnusualFiles, PipesInPlaceOfAKillScenesPicturesLeaveItBlackAndTheGameCounts) {
    makePipe("rednite.end");
    makePipe("blueking.end");
    // Start, then side 1's knight jumps from row 1, column 2 onto side 2's king (row 8, column 5).
    const std::string keys =
        "\"x\" up down left right enter \"1\"  right enter  down down down down down down down right right right enter"
        "  \"k\" \"k\"  \"5\"";
    std::string errors;
    EXPECT_EQ(run("rumblefort", keys, errors), 0) << errors;
    std::vector<std::string> records;
    std::istringstream lines(rftest::readFile(dir_ / "records.sav"));
    for (std::string line; std::getline(lines, line);) records.push_back(line);
    ASSERT_EQ(records.size(), 39u);
    EXPECT_EQ(records[27 - 1], "1\r") << "games played";
    EXPECT_EQ(records[29 - 1], "1\r") << "kings killed by side 1's knight";
    EXPECT_TRUE(fs::is_fifo(dir_ / "rednite.end"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "blueking.end"));
    expectDataFilesUntouched({"rednite.end", "blueking.end", "records.sav", "games"});
}

// pixsmith on a picture that is a pipe: it starts from black as for any picture it cannot read,
// and the save refuses to replace the pipe: status 1, the file named, picture and mask kept.
TEST_F(UnusualFiles, PixsmithNeverReplacesAPictureThatIsAPipe) {
    makePipe("redpawn.fac");
    std::string errors;
    EXPECT_EQ(run("pixsmith", "\"6\" \"2\" space enter", errors), 1);
    EXPECT_NE(errors.find("redpawn.fac: not a regular file"), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_fifo(dir_ / "redpawn.fac"));
    expectDataFilesUntouched({"redpawn.fac"});
}

// A pixsmith save cut short between its renames is finished by the next start of either program.
TEST_F(UnusualFiles, EitherProgramFinishesASaveCutShortAtItsStart) {
    std::string picture, mask;
    for (int i = 0; i < 551; ++i) {
        picture += "7\r\n";
        mask += "8\r\n";
    }
    auto hashOf = [](const std::string& text) {
        svc::ContentHash h;
        h.add(text.data(), text.size());
        return h;
    };
    for (const char* program : {"rumblefort", "pixsmith"}) {
        SCOPED_TRACE(program);
        freshFolder();  // a fresh folder for each
        std::ofstream(dir_ / "bluking.fac.tmp", std::ios::binary) << picture;
        std::ofstream(dir_ / "bluking.msk.tmp", std::ios::binary) << mask;
        std::ofstream(dir_ / "bluking.fac.pair", std::ios::binary) << svc::save::markerText(
            {{"bluking.fac.tmp", "bluking.fac", hashOf(picture)}, {"bluking.msk.tmp", "bluking.msk", hashOf(mask)}});
        std::string errors;
        EXPECT_EQ(run(program, "", errors), 3) << errors;  // the key script runs out at the first wait
        EXPECT_EQ(rftest::readFile(dir_ / "bluking.fac"), picture);
        EXPECT_EQ(rftest::readFile(dir_ / "bluking.msk"), mask);
        expectDataFilesUntouched({"bluking.fac", "bluking.msk", "records.sav"});
    }
}

}  // namespace
