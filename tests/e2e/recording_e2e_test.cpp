// A headless game recorded with --record and replayed from the recording reaches the same end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using rftest::readFile;
using rftest::ScratchFolder;

// A folder of data files in which rumblefort runs headless.
struct GameFolder {
    GameFolder(const ScratchFolder& dir, const std::string& name) : root(dir.file(name)) {
        fs::create_directories(root);
        rftest::copyDefaultDataFiles(root);
    }
    fs::path root;
    int run(const std::string& options) {
        const std::string command = "cd '" + root.string() +
                                    "' && '" RF_BIN_DIR "/rumblefort' --headless --clock 13:14:15.5 " + options +
                                    " > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST(Recording, AReplayedRecordingEndsWhereTheGameDid) {
    // Side 1's knight takes the king from its start square (row and column distance 7 and 3); the
    // waits are uneven so that the turn times in records.sav depend on them.
    const std::string game =
        "wait 0.73 \"x\" wait 0.2 up wait 0.11 down left wait 0.05 right enter\n"
        "wait 1.3 \"1\" wait 2.07 right enter wait 0.4 down down down down down down down wait 0.9 right right right\n"
        "wait 0.61 enter wait 3 \"k\" wait 1.5 \"k\" wait 2 snap final\n";
    ScratchFolder dir;
    GameFolder original(dir, "original"), replayed(dir, "replayed");
    std::ofstream(original.root / "game.txt") << game;
    ASSERT_EQ(original.run("--keys game.txt --snapshots . --record ../recording.txt"), 3)
        << readFile(original.root / "err.txt");
    ASSERT_TRUE(fs::exists(original.root / "records.sav"));
    const std::string records = readFile(original.root / "records.sav");
    EXPECT_NE(records.substr(0, 2), "0\r") << "side 1's turn time is counted";

    const std::string recording = readFile(dir.file("recording.txt"));
    EXPECT_NE(recording.find("--headless --keys FILE --clock 13:14:15.5\n"), std::string::npos) << recording;
    EXPECT_EQ(recording.find("snap"), std::string::npos) << "keys and waits only";
    std::ofstream(replayed.root / "replay.txt") << recording << "snap final\n";
    ASSERT_EQ(replayed.run("--keys replay.txt --snapshots ."), 3) << readFile(replayed.root / "err.txt");

    EXPECT_EQ(readFile(replayed.root / "records.sav"), records);
    EXPECT_EQ(readFile(replayed.root / "final.txt"), readFile(original.root / "final.txt"));
    EXPECT_EQ(readFile(replayed.root / "final.png"), readFile(original.root / "final.png"));
    EXPECT_NE(readFile(replayed.root / "final.txt").find("Records"), std::string::npos) << "back at the menu";
}

// The computer's own keys are not in a recording: the first line names the options under which
// the replay plays them again, and a replay with those options repeats the games.
TEST(Recording, AComputerGameRepeatsWithTheOptionsTheRecordingNames) {
    ScratchFolder dir;
    GameFolder original(dir, "original"), replayed(dir, "replayed");
    rftest::writeFile(original.root / "start.txt", "\"x\" up down left right enter\nwait 60\n");
    ASSERT_EQ(original.run("--computer both --opening start --level 2 --keys start.txt --record ../recording.txt"), 3)
        << readFile(original.root / "err.txt");
    const std::string recording = readFile(dir.file("recording.txt"));
    const std::string named = "--keys FILE ";
    const size_t from = recording.find(named), to = recording.find('\n');
    ASSERT_NE(from, std::string::npos) << recording;
    const std::string options = recording.substr(from + named.size(), to - from - named.size());
    EXPECT_NE(options.find("--computer both --level 2"), std::string::npos) << options;
    rftest::writeFile(replayed.root / "replay.txt", recording);
    ASSERT_EQ(replayed.run("--keys replay.txt " + options), 3) << readFile(replayed.root / "err.txt");
    std::istringstream numbers(readFile(original.root / "records.sav"));
    std::vector<double> records;
    for (double v; numbers >> v;) records.push_back(v);
    ASSERT_GE(records.size(), 27u);
    EXPECT_GE(records[26], 1) << "at least one whole game";
    EXPECT_EQ(readFile(replayed.root / "records.sav"), readFile(original.root / "records.sav"));
}

// With the aids the keys typed before the logo are read and dropped: the recording names --aids,
// and the replay with it drops them again and ends where the game did.
TEST(Recording, ARecordingWithTheAidsNamesThemAndRepeats) {
    ScratchFolder dir;
    GameFolder original(dir, "original"), replayed(dir, "replayed");
    rftest::writeFile(original.root / "start.txt",
                      "\"x\" up enter\nwait 30 \"x\" up down left right enter \"1\" right wait 2 snap final\n");
    ASSERT_EQ(original.run("--aids --keys start.txt --snapshots . --record ../recording.txt"), 3)
        << readFile(original.root / "err.txt");
    const std::string recording = readFile(dir.file("recording.txt"));
    EXPECT_NE(recording.find("--headless --keys FILE --clock 13:14:15.5 --aids\n"), std::string::npos) << recording;
    rftest::writeFile(replayed.root / "replay.txt", recording + "snap final\n");
    ASSERT_EQ(replayed.run("--keys replay.txt --snapshots . --aids"), 3) << readFile(replayed.root / "err.txt");
    EXPECT_EQ(readFile(replayed.root / "final.png"), readFile(original.root / "final.png"));
    EXPECT_NE(readFile(original.root / "final.txt").find("Player 1 turn"), std::string::npos);
}

// A recording without the uneven waits replays differently: the comparison above can fail.
TEST(Recording, TheTurnTimesDependOnTheWaits) {
    ScratchFolder dir;
    GameFolder slow(dir, "slow"), quick(dir, "quick");
    const std::string moves =
        "\"x\" up down left right enter \"1\" right enter down down down down down down down "
        "right right right";
    std::ofstream(slow.root / "game.txt") << moves << " wait 5 enter \"k\" \"k\"\n";
    std::ofstream(quick.root / "game.txt") << moves << " enter \"k\" \"k\"\n";
    ASSERT_EQ(slow.run("--keys game.txt"), 3);
    ASSERT_EQ(quick.run("--keys game.txt"), 3);
    EXPECT_NE(readFile(slow.root / "records.sav"), readFile(quick.root / "records.sav"));
}

// The window (SDL's offscreen driver) replays a key script and records what it read; the
// recording, replayed headless, edits the picture just as the script itself does.
TEST(Recording, TheWindowReplaysAScriptAndItsRecordingRepeatsIt) {
    ScratchFolder dir;
    rftest::writeFile(dir.file("keys.txt"), "\"1\" \"1\" \"wwww\" space right space down \"c\" space enter\n");
    const auto run = [&](const std::string& environment, const std::string& options) {
        const std::string command =
            "cd '" + dir.str() + "' && " + environment + " '" RF_BIN_DIR "/pixsmith' " + options + " 2>> err.txt";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_EQ(run("SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0",
                  "--replay keys.txt --record rec.txt --data window"),
              0)
        << readFile(dir.file("err.txt"));
    ASSERT_EQ(run("", "--headless --keys rec.txt --data replayed"), 0) << readFile(dir.file("err.txt"));
    ASSERT_EQ(run("", "--headless --keys keys.txt --data scripted"), 0) << readFile(dir.file("err.txt"));
    const std::string edited = readFile(dir.file("window/bluking.fac"));
    EXPECT_NE(edited, readFile(std::string(RF_DATA_DIR) + "/bluking.fac")) << "the replay edited the picture";
    EXPECT_EQ(readFile(dir.file("replayed/bluking.fac")), edited);
    EXPECT_EQ(readFile(dir.file("scripted/bluking.fac")), edited);
    EXPECT_EQ(readFile(dir.file("replayed/bluking.msk")), readFile(dir.file("window/bluking.msk")));
}

}  // namespace
