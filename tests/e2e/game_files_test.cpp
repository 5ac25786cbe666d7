// The game files of whole runs: a game left with Q is in games/, --resume goes on with it to the
// end, --watch plays it again, and a --position or game file that cannot be used is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder to start the program in; the data folder is data/ inside it.
class RunFolder {
public:
    RunFolder() { fs::create_directory(dir_.path() / "data"); }  // --data fills it with the defaults
    // Runs rumblefort headless with `options` on the key script `keys`; its status, standard error in `errors`.
    int run(const std::string& options, const std::string& keys) {
        rftest::writeFile(dir_.path() / "keys.txt", keys);
        const std::string command = "cd '" + dir_.str() + "' && timeout -k 5 120 '" + std::string(RF_BIN_DIR) +
                                    "/rumblefort' --headless --data data --keys keys.txt --snapshots . " + options +
                                    " > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        errors = rftest::readFile(dir_.path() / "err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::vector<fs::path> games() const {
        std::vector<fs::path> files;
        if (fs::exists(dir_.path() / "data" / "games"))
            for (const auto& e : fs::directory_iterator(dir_.path() / "data" / "games")) files.push_back(e.path());
        return files;
    }
    std::string text(const std::string& name) const { return rftest::readFile(dir_.path() / name); }
    fs::path path(const std::string& name) const { return dir_.path() / name; }
    std::string errors;

private:
    rftest::ScratchFolder dir_;
};

const char* const kStart = "\"x\" up down left right enter \"1\"\n";

int gamesPlayed(const RunFolder& f) {
    std::istringstream numbers(f.text("data/records.sav"));
    std::vector<double> records;
    for (double v; numbers >> v;) records.push_back(v);
    return records.size() >= 27 ? static_cast<int>(records[26]) : -1;
}

// The number of the tag `name` of a game file's text; -1 when it is not there.
double tagNumber(const std::string& text, const std::string& name) {
    const std::string start = "[" + name + " \"";
    const size_t at = text.find(start);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + start.size());
}

TEST(GameFiles, AGameLeftWithQIsResumedFinishedAndWatched) {
    RunFolder f;
    // b2-b4, g7-g5, then Q.
    ASSERT_EQ(0, f.run("", std::string(kStart) + "down right enter down down enter\n"
                                                 "down down down right right right right right enter up up enter\n"
                                                 "wait 2.5 snap left \"Q\"\n"))
        << f.errors;
    ASSERT_EQ(f.games().size(), 1u);
    const fs::path game = f.games().front();
    const std::string left = rftest::readFile(game);
    EXPECT_NE(left.find("[Result \"*\"]"), std::string::npos) << left;
    EXPECT_NE(left.find("\n1. b2-b4 g7-g5 *\n"), std::string::npos) << left;
    EXPECT_EQ(left.find("[SetUp"), std::string::npos) << "two people begin at the standard start";
    EXPECT_EQ(gamesPlayed(f), 0);
    const double leftTime1 = tagNumber(left, "Time1"), leftTime2 = tagNumber(left, "Time2");
    ASSERT_NE(leftTime1, leftTime2) << left;

    // Resumed at "1" of the menu: side 1 to move, the cursor on g5; the knight takes the king.
    ASSERT_EQ(0, f.run("--resume", std::string(kStart) + "snap resumed\n"
                                                         "up up up up left left left left left enter\n"
                                                         "down down down down down down down right right right enter\n"
                                                         "wait 1 \"k\" \"k\" wait 1 snap menu \"5\"\n"))
        << f.errors;
    EXPECT_NE(f.text("resumed.txt").find("Player 1 turn"), std::string::npos) << f.text("resumed.txt");
    ASSERT_EQ(f.games().size(), 1u) << "the resumed game keeps its file";
    const std::string finished = rftest::readFile(game);
    EXPECT_NE(finished.find("[Result \"1-0\"]"), std::string::npos) << finished;
    EXPECT_NE(finished.find("\n1. b2-b4 g7-g5 2. Nb1xe8 1-0\n"), std::string::npos) << finished;
    // Each side goes on from its own time: side 2 has not moved since.
    EXPECT_EQ(tagNumber(finished, "Time2"), leftTime2) << finished;
    EXPECT_GT(tagNumber(finished, "Time1"), leftTime1) << finished;
    EXPECT_EQ(gamesPlayed(f), 1);
    EXPECT_NE(f.text("menu.txt").find("PLAY THE GAME"), std::string::npos);

    EXPECT_EQ(2, f.run("--resume", kStart)) << "nothing left to resume";
    EXPECT_NE(f.errors.find("no unfinished game"), std::string::npos) << f.errors;

    // Watched: the moves on the board, the scene and the statistics, then the end; the records
    // and the games folder as they were.
    fs::copy_file(game, f.path("watched.pgn"));
    ASSERT_EQ(0, f.run("--watch watched.pgn", "wait 8 snap first wait 1000\n")) << f.errors;
    EXPECT_NE(f.text("first.txt").find("Player 2 turn"), std::string::npos)
        << "b2-b4 is played: " << f.text("first.txt");
    EXPECT_EQ(gamesPlayed(f), 1);
    EXPECT_EQ(f.games().size(), 1u);
}

TEST(GameFiles, AComputerGameBeginsAtAnOpeningWhoseFileGivesItsStart) {
    RunFolder f;
    ASSERT_EQ(3, f.run("--computer 2", kStart)) << f.errors;
    ASSERT_EQ(f.games().size(), 1u);
    const std::string text = rftest::readFile(f.games().front());
    EXPECT_NE(text.find("[Side2 \"computer level 3\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \""), std::string::npos) << text;
    // The same run with --opening start begins at the standard start.
    RunFolder g;
    ASSERT_EQ(3, g.run("--computer 2 --opening start", kStart)) << g.errors;
    EXPECT_EQ(rftest::readFile(g.games().front()).find("[SetUp"), std::string::npos);
}

// Runs that start at other times of day begin at other openings (the seed decides the opening).
TEST(GameFiles, RandomOpeningsDifferFromRunToRun) {
    std::set<std::string> starts;
    for (const char* clock : {"08:00:00", "09:30:00", "13:15:00", "17:45:00", "21:10:00"}) {
        RunFolder f;
        ASSERT_EQ(3, f.run(std::string("--computer 2 --clock ") + clock, kStart)) << f.errors;
        const std::string text = rftest::readFile(f.games().front());
        const auto fen = text.find("[FEN \"");
        ASSERT_NE(fen, std::string::npos) << text;
        starts.insert(text.substr(fen, text.find('\n', fen) - fen));
    }
    EXPECT_GE(starts.size(), 3u);
}

TEST(GameFiles, APositionFileBeginsEveryGameOrIsRefusedWithItsProblem) {
    RunFolder f;
    const std::string puzzle = "....K...\n........\n........\n........\n........\n........\nP.......\n....k...\n2\n";
    rftest::writeFile(f.path("puzzle.txt"), puzzle);
    ASSERT_EQ(3, f.run("--position puzzle.txt", kStart)) << f.errors;
    const std::string text = rftest::readFile(f.games().front());
    EXPECT_NE(text.find("[FEN \"4k3/P7/8/8/8/8/8/4K3 b - - 0 1\"]"), std::string::npos) << text;

    struct Case {
        const char* name;
        std::string content;  // none: the file is not there
        const char* message;
    } cases[] = {
        {"missing.txt", "", "missing.txt: missing"},
        {"nokings.txt", std::string(8, '.') + "\n" + std::string(56, ' ') + "\n", "neither a game file nor a position"},
        {"twokings.txt", "...KK...\n........\n........\n........\n........\n........\n........\n....k...\n1\n",
         "side 1 has 2 kings"},
        {"pawn.txt", "P...K...\n........\n........\n........\n........\n........\n........\n....k...\n1\n",
         "a pawn stands on row 1"},
        {"over.pgn", "[Variant \"rumblefort\"]\n[Result \"1-0\"]\n\n1. Nb1xe8 1-0\n", "the game is over"},
        {"bad.pgn", "[Variant \"rumblefort\"]\n\n1. b2-b5 *\n", "bad.pgn:3: move 1 (b2-b5): the rules do not allow it"},
        {"huge.txt", std::string((1 << 20) + 1, '.'), "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) rftest::writeFile(f.path(c.name), c.content);
        EXPECT_EQ(2, f.run(std::string("--position ") + c.name, kStart));
        EXPECT_NE(f.errors.find(c.message), std::string::npos) << f.errors;
        if (std::string(c.name) != "over.pgn") {  // a finished game can be watched
            EXPECT_EQ(2, f.run(std::string("--watch ") + c.name, kStart)) << "a file to watch is read the same way";
        }
    }
    fs::create_directory(f.path("folder.pgn"));
    EXPECT_EQ(2, f.run("--watch folder.pgn", kStart));
    EXPECT_NE(f.errors.find("a folder"), std::string::npos) << f.errors;
    // A named pipe nobody writes is refused at once, not waited on.
    ASSERT_EQ(::mkfifo(f.path("pipe.pgn").c_str(), 0644), 0);
    for (const char* option : {"--position", "--watch"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(2, f.run(std::string(option) + " pipe.pgn", kStart));
        EXPECT_NE(f.errors.find("pipe.pgn: a named pipe, not a game file"), std::string::npos) << f.errors;
    }
}

// A killed run leaves the temporary file of the save it was making in games/: the next start
// removes it once it is older than any save takes, and leaves what is not such a leftover.
TEST(GameFiles, LeftoversOfKilledRunsGoAtTheNextStart) {
    RunFolder f;
    fs::create_directories(f.path("data/games"));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {"killed.pgn.tmp", "fresh.pgn.tmp", "notes.tmp", "killed.pgn"}) {
        rftest::writeFile(f.path("data/games") / name, "x");
        if (std::string(name) != "fresh.pgn.tmp") fs::last_write_time(f.path("data/games") / name, old);
    }
    fs::create_directory(f.path("data/games/folder.pgn.tmp"));
    ASSERT_EQ(3, f.run("", kStart)) << f.errors;
    EXPECT_FALSE(fs::exists(f.path("data/games/killed.pgn.tmp")));
    for (const char* kept : {"fresh.pgn.tmp", "notes.tmp", "killed.pgn", "folder.pgn.tmp"})
        EXPECT_TRUE(fs::exists(f.path("data/games") / kept)) << kept;
}

// A damaged or linked file in games/ is passed over by --resume; the one before it goes on.
TEST(GameFiles, ResumeSkipsDamagedFilesAndLinks) {
    RunFolder f;
    ASSERT_EQ(0, f.run("", std::string(kStart) + "down right enter down down enter \"Q\"\n")) << f.errors;
    ASSERT_EQ(f.games().size(), 1u);
    const fs::path good = f.games().front();
    rftest::writeFile(f.path("data/games/9999-damaged.pgn"), "[Variant \"rumblefort\"]\n\n1. b2-b9 *\n");
    rftest::writeFile(f.path("outside.pgn"), "[Variant \"rumblefort\"]\n\n*\n");
    fs::create_symlink(f.path("outside.pgn"), f.path("data/games/9999-link.pgn"));
    ASSERT_EQ(0, f.run("--resume", std::string(kStart) + "snap resumed \"Q\"\n")) << f.errors;
    EXPECT_NE(f.errors.find("9999-damaged.pgn:3: not a move"), std::string::npos) << f.errors;
    EXPECT_NE(f.text("resumed.txt").find("Player 2 turn"), std::string::npos) << "the good game, side 2 to move";
    EXPECT_EQ(f.text("outside.pgn"), "[Variant \"rumblefort\"]\n\n*\n") << "never written through the link";
}

}  // namespace
