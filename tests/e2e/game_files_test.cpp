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

// A game played with the aids and take backs is resumed with them, without naming them again, and
// Backspace then takes back a move made before the resume.
TEST(GameFiles, AResumedGameHasTheOptionsItWasPlayedWith) {
    RunFolder f;
    // The aids drop the keys typed before the logo: the keys come after it.
    const std::string start = "wait 30 \"x\" up down left right enter \"1\"\n";
    ASSERT_EQ(0, f.run("--aids --takebacks --draws yes",
                       start + "down right enter down down enter\n"
                               "down down down right right right right right enter up up enter\n"
                               "wait 2.5 \"Q\"\n"))
        << f.errors;
    ASSERT_EQ(f.games().size(), 1u);
    const fs::path game = f.games().front();
    EXPECT_NE(rftest::readFile(game).find("[Aids \"yes\"]\n[Takebacks \"yes\"]\n[Draws \"yes\"]\n"), std::string::npos)
        << rftest::readFile(game);

    ASSERT_EQ(0, f.run("--resume",
                       "wait 20 snap logo wait 10 \"x\" up down left right enter \"1\"\n"
                       "wait 1 backspace wait 1 \"Q\"\n"))
        << f.errors;
    EXPECT_NE(f.text("logo.txt").find("press a key"), std::string::npos) << "the aids: " << f.text("logo.txt");
    EXPECT_NE(rftest::readFile(game).find("1. b2-b4 {taken back: g7-g5} *"), std::string::npos)
        << rftest::readFile(game);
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

namespace {

// The keys of moves made by people, the cursor walking from `at` ((1, 1) at a game's start).
std::string movesKeys(const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>& moves,
                      std::pair<int, int> at = {1, 1}) {
    std::string keys;
    const auto walk = [&](std::pair<int, int> to) {
        for (; at.first < to.first; ++at.first) keys += "down ";
        for (; at.first > to.first; --at.first) keys += "up ";
        for (; at.second < to.second; ++at.second) keys += "right ";
        for (; at.second > to.second; --at.second) keys += "left ";
        keys += "enter ";
    };
    for (const auto& [from, to] : moves) {
        walk(from);
        walk(to);
        keys += "\n";
    }
    return keys;
}

// Each king steps aside and back, twice: the start stands a third time with side 1 to move.
const std::string kKingsShuffle = movesKeys({{{1, 1}, {1, 2}},
                                             {{8, 8}, {8, 7}},
                                             {{1, 2}, {1, 1}},
                                             {{8, 7}, {8, 8}},
                                             {{1, 1}, {1, 2}},
                                             {{8, 8}, {8, 7}},
                                             {{1, 2}, {1, 1}},
                                             {{8, 7}, {8, 8}}});

}  // namespace

// Two people at one keyboard play the period game, which has no draw; with --draws yes the third
// repetition draws it: the line, a key, the menu; the file says 1/2-1/2 and records.sav is as it was.
TEST(GameFiles, ADrawIsTheDrawRulesOnlyAndLeavesTheRecordsAsTheyWere) {
    const std::string kings = "K.......\n........\n........\n........\n........\n........\n........\n.......k\n1\n";
    std::string records;
    for (int i = 1; i <= 39; ++i) records += std::to_string(i) + "\r\n";
    for (const bool draws : {true, false}) {
        SCOPED_TRACE(draws ? "--draws yes" : "the period game");
        RunFolder f;
        rftest::writeFile(f.path("kings.txt"), kings);
        rftest::writeFile(f.path("data/records.sav"), records);
        const int status = f.run(std::string("--position kings.txt") + (draws ? " --draws yes" : ""),
                                 std::string(kStart) + kKingsShuffle + "snap after \"k\" wait 1 snap menu \"5\"\n");
        ASSERT_EQ(f.games().size(), 1u);
        const std::string game = rftest::readFile(f.games().front());
        EXPECT_NE(game.find("4. Kb1-a1 Kg8-h8"), std::string::npos) << game;
        if (draws) {
            EXPECT_EQ(0, status) << f.errors;
            EXPECT_NE(f.text("after.txt").find("DRAW BY REPETITION"), std::string::npos) << f.text("after.txt");
            EXPECT_NE(f.text("menu.txt").find("PLAY THE GAME"), std::string::npos);
            EXPECT_NE(game.find("[Result \"1/2-1/2\"]"), std::string::npos) << game;
            EXPECT_NE(game.find("Kg8-h8\n{draw by repetition} 1/2-1/2"), std::string::npos) << game;
        } else {
            EXPECT_EQ(3, status) << "the game went on until the keys ran out";
            EXPECT_NE(f.text("after.txt").find("Player 1 turn"), std::string::npos) << f.text("after.txt");
            EXPECT_NE(game.find("[Result \"*\"]"), std::string::npos) << game;
        }
        EXPECT_EQ(f.text("data/records.sav"), records);
    }
}

// The positions of a resumed game's file count: its start stood twice there, and the second move
// after the resume brings it back a third time.
TEST(GameFiles, AResumedGameCountsThePositionsOfItsFile) {
    // The draw rules asked for again, or kept in the file from the --draws the game was played with.
    const struct {
        const char* tags;
        const char* options;
        bool drawn;
    } cases[] = {
        {"", "--resume --draws yes", true},
        {"[Draws \"yes\"]\n", "--resume", true},
        {"[Draws \"yes\"]\n", "--resume --draws no", false},
        {"", "--resume", false},  // two people, the period game: no draw
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tags) + c.options);
        RunFolder f;
        fs::create_directory(f.path("data/games"));
        rftest::writeFile(f.path("data/games/left.pgn"), std::string("[Variant \"rumblefort\"]\n[Result \"*\"]\n") +
                                                             c.tags +
                                                             "[SetUp \"1\"]\n[FEN \"7k/8/8/8/8/8/8/K7 w - - 0 1\"]\n\n"
                                                             "1. Ka1-b1 Kh8-g8 2. Kb1-a1 Kg8-h8 3. Ka1-b1 Kh8-g8 *\n");
        const int status =
            f.run(c.options, std::string(kStart) + movesKeys({{{1, 2}, {1, 1}}, {{8, 7}, {8, 8}}}, {8, 7}) +
                                 "snap after \"k\" \"5\"\n");
        const std::string left = rftest::readFile(f.path("data/games/left.pgn"));
        if (c.drawn) {
            EXPECT_EQ(0, status) << f.errors;
            EXPECT_NE(f.text("after.txt").find("DRAW BY REPETITION"), std::string::npos) << f.text("after.txt");
            EXPECT_NE(left.find("4. Kb1-a1 Kg8-h8\n{draw by repetition} 1/2-1/2"), std::string::npos) << left;
        } else {
            EXPECT_NE(f.text("after.txt").find("Player 1 turn"), std::string::npos) << f.text("after.txt");
            EXPECT_NE(left.find("[Result \"*\"]"), std::string::npos) << left;
        }
    }
}

// A watched drawn game ends where it did, by the rule or by the agreement after its last move; a
// game that went on past a repetition (people without the draw rules) is watched to its end.
TEST(GameFiles, AWatchedDrawEndsAsTheGameDid) {
    const std::string kings =
        "[Variant \"rumblefort\"]\n[Result \"RESULT\"]\n[SetUp \"1\"]\n"
        "[FEN \"7k/8/8/8/8/8/8/K7 w - - 0 1\"]\n\nMOVES RESULT\n";
    const auto file = [&](const std::string& moves, const std::string& result) {
        std::string text = kings;
        text.replace(text.find("MOVES"), 5, moves);
        for (size_t at; (at = text.find("RESULT")) != std::string::npos;) text.replace(at, 6, result);
        return text;
    };
    const std::string shuffle = "1. Ka1-b1 Kh8-g8 2. Kb1-a1 Kg8-h8 3. Ka1-b1 Kh8-g8 4. Kb1-a1 Kg8-h8";
    const struct {
        const char* what;
        std::string text;
        int status;  // 0: the watch ended, 3: it waits at the file's end until the keys run out
    } cases[] = {
        {"by repetition", file(shuffle, "1/2-1/2"), 0},
        {"agreed", file("1. Ka1-b1 Kh8-g8", "1/2-1/2"), 0},
        {"not finished after a repetition", file(shuffle + " 5. Ka1-b1 Kh8-g8 6. Kb1-c2 Kg8-g7", "*"), 3},
        // Played with the draw rules, its result never written (a crash between the two saves).
        {"with [Draws \"yes\"]", "[Draws \"yes\"]\n" + file(shuffle, "*"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunFolder f;
        rftest::writeFile(f.path("watched.pgn"), c.text);
        // The computer's hands press the key of the draw's line after 2 s: the watch then ends.
        EXPECT_EQ(c.status, f.run("--watch watched.pgn", "wait 600\n")) << f.errors;
    }
}

// The computer against itself: every game ends, by a king taken or a draw, and of its files
// games/ keeps the last 100; games with a person stay.
TEST(GameFiles, TheComputerAgainstItselfFinishesItsGamesAndKeepsItsLast100Files) {
    RunFolder f;
    fs::create_directory(f.path("data/games"));
    const auto game = [](const std::string& side1, const std::string& side2) {
        return "[Variant \"rumblefort\"]\n[Side1 \"" + side1 + "\"]\n[Side2 \"" + side2 +
               "\"]\n[Result \"*\"]\n\n1. b2-b4 *\n";
    };
    const auto old = [&](const std::string& name, const std::string& text, int hours) {
        rftest::writeFile(f.path("data/games/" + name), text);
        fs::last_write_time(f.path("data/games/" + name), fs::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    old("people.pgn", game("person", "person"), 300);
    old("against.pgn", game("person", "computer level 3"), 300);
    for (int i = 0; i < 120; ++i)
        old("demo-" + std::to_string(i) + ".pgn", game("computer level 3", "computer level 3"), 200 - i);
    ASSERT_EQ(3, f.run("--computer both --level 1", "\"x\" up down left right enter\nwait 600\n")) << f.errors;

    int computerFiles = 0, decided = 0, drawn = 0, unfinished = 0;
    for (const fs::path& file : f.games()) {
        const std::string text = rftest::readFile(file);
        if (text.find("[Side1 \"computer level") == std::string::npos) continue;
        ++computerFiles;
        if (file.filename().string().rfind("demo-", 0) == 0) continue;
        decided +=
            text.find("[Result \"1-0\"]") != std::string::npos || text.find("[Result \"0-1\"]") != std::string::npos;
        drawn += text.find("[Result \"1/2-1/2\"]") != std::string::npos;
        unfinished += text.find("[Result \"*\"]") != std::string::npos;
    }
    EXPECT_EQ(computerFiles, 100);
    EXPECT_TRUE(fs::exists(f.path("data/games/people.pgn")));
    EXPECT_TRUE(fs::exists(f.path("data/games/against.pgn")));
    EXPECT_FALSE(fs::exists(f.path("data/games/demo-0.pgn"))) << "the oldest went first";
    EXPECT_TRUE(fs::exists(f.path("data/games/demo-119.pgn")));
    EXPECT_LE(unfinished, 1) << "only the game the run ended in";
    EXPECT_GE(decided + drawn, 2);
    EXPECT_EQ(gamesPlayed(f), decided) << "a drawn game is not in the records";
}
