// The game files' names when several programs share a data folder, and the game --resume finds.
#include "app/game_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using rftest::readFile;
using rftest::ScratchFolder;
using rftest::writeFile;

const std::string kUnfinished = "[Variant \"rumblefort\"]\n[Result \"*\"]\n\n1. b2-b4 *\n";
const std::string kFinished = "[Variant \"rumblefort\"]\n[Result \"1-0\"]\n\n1. Nb1xe8 1-0\n";

std::vector<std::string> gameFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(app::kGamesFolder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Six programs on one folder, each starting twenty games in the same second or two: every game
// gets a file of its own, made as its name is handed out.
TEST(GameFileNames, ProgramsStartingGamesAtOnceNeverShareAName) {
    ScratchFolder dir(ScratchFolder::Enter);
    constexpr int kPrograms = 6, kGames = 20;
    std::vector<std::vector<std::string>> names(kPrograms);
    std::vector<std::thread> programs;
    for (int p = 0; p < kPrograms; ++p)
        programs.emplace_back([&names, p] {
            for (int i = 0; i < kGames; ++i) names[p].push_back(app::newGameFile().name);
        });
    for (std::thread& t : programs) t.join();
    std::set<std::string> all;
    for (const auto& list : names) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), size_t{kPrograms * kGames});
    EXPECT_EQ(gameFiles().size(), size_t{kPrograms * kGames}) << "each is made when its name is handed out";
}

// Past a thousand games in one second the numbers go on; a name taken by a link counts as taken.
TEST(GameFileNames, TheNumbersGoOnAndNoOtherGamesFileIsTaken) {
    ScratchFolder dir(ScratchFolder::Enter);
    fs::create_directory(app::kGamesFolder);
    const std::string stem = "2026-12-25-063000";
    const auto name = [&](int n) {
        return std::string(app::kGamesFolder) + "/" + stem + (n > 1 ? "-" + std::to_string(n) : "") + ".pgn";
    };
    for (int n = 1; n <= 1000; ++n) writeFile(name(n), "game " + std::to_string(n));
    fs::create_symlink("../outside.pgn", name(1001));
    const rf::NewGameFile next = app::reserveGameFile(stem);
    EXPECT_EQ(next.name, name(1002));
    EXPECT_EQ(next.problem, "");
    EXPECT_EQ(readFile(next.name), "");
    for (int n = 1; n <= 1000; ++n) ASSERT_EQ(readFile(name(n)), "game " + std::to_string(n));
    EXPECT_FALSE(fs::exists("outside.pgn"));

    // No folder can be made: no name is handed out, and the problem says why.
    ScratchFolder other(ScratchFolder::Enter);
    writeFile(app::kGamesFolder, "a file where the folder goes");
    const rf::NewGameFile none = app::reserveGameFile(stem);
    EXPECT_NE(none.problem.find("could not be made: Not a directory"), std::string::npos) << none.problem;
}

// --resume takes the unfinished game whose name comes last (the names sort by time, a later
// game of one second by its number), whenever the files were last written.
TEST(Resume, TheNewestUnfinishedGameByName) {
    struct File {
        const char* name;
        const std::string& text;
    };
    const struct Case {
        const char* what;
        std::vector<File> files;  // oldest written first
        const char* resumed;
    } cases[] = {
        {"a second's games by their numbers",
         {{"2026-12-25-063000-10.pgn", kUnfinished},
          {"2026-12-25-063000-2.pgn", kUnfinished},
          {"2026-12-25-063000.pgn", kUnfinished}},
         "games/2026-12-25-063000-10.pgn"},
        {"a later second before an earlier game written since",
         {{"2026-12-25-063001.pgn", kUnfinished}, {"2026-12-25-063000-9.pgn", kUnfinished}},
         "games/2026-12-25-063001.pgn"},
        {"a finished game is passed over",
         {{"2026-12-25-063000-2.pgn", kUnfinished}, {"2026-12-25-063000-3.pgn", kFinished}},
         "games/2026-12-25-063000-2.pgn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir(ScratchFolder::Enter);
        fs::create_directory(app::kGamesFolder);
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (size_t i = 0; i < c.files.size(); ++i) {
            const fs::path path = fs::path(app::kGamesFolder) / c.files[i].name;
            writeFile(path, c.files[i].text);
            fs::last_write_time(path, start + std::chrono::minutes(i));
        }
        std::vector<std::string> skipped;
        EXPECT_EQ(app::lastUnfinishedGame(skipped).fileName, c.resumed);
        EXPECT_EQ(skipped, std::vector<std::string>{});
    }
}

// However many files games/ holds, every name is looked at and the newest by name is resumed,
// even when the others were written after it; only it is read.
TEST(Resume, EveryNameIsLookedAtHoweverManyFiles) {
    ScratchFolder dir(ScratchFolder::Enter);
    fs::create_directory(app::kGamesFolder);
    const std::string newest = std::string(app::kGamesFolder) + "/2026-12-25-063001.pgn";
    writeFile(newest, kUnfinished);
    fs::last_write_time(newest, fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (int n = 2; n <= 10002; ++n)
        writeFile(std::string(app::kGamesFolder) + "/2026-12-25-063000-" + std::to_string(n) + ".pgn", kUnfinished);
    std::vector<std::string> skipped;
    EXPECT_EQ(app::lastUnfinishedGame(skipped).fileName, newest);
    EXPECT_EQ(skipped.size(), 0u);
}

// With nothing to resume, the message names the files passed over and why, the first few of them.
TEST(Resume, NothingToResumeNamesWhatWasSkipped) {
    ScratchFolder dir(ScratchFolder::Enter);
    fs::create_directory(app::kGamesFolder);
    const std::string games = std::string(app::kGamesFolder) + "/";
    writeFile(games + "2026-12-25-063000.pgn", kFinished);
    fs::create_symlink("../elsewhere.pgn", games + "2026-12-25-063001.pgn");
    ASSERT_EQ(::mkfifo((games + "2026-12-25-063002.pgn").c_str(), 0644), 0);
    for (int n = 3; n <= 7; ++n) writeFile(games + "2026-12-25-06300" + std::to_string(n) + ".pgn", "[Result");
    std::vector<std::string> skipped;
    try {
        app::lastUnfinishedGame(skipped);
        ADD_FAILURE() << "found a game";
    } catch (const app::GameSetupError& e) {
        const std::string said = e.what();
        EXPECT_EQ(said.rfind("--resume: no unfinished game in games/ of the data folder (1 finished); skipped: "
                             "games/2026-12-25-063007.pgn:",
                             0),
                  0u)
            << said;
        EXPECT_NE(said.find("063003"), std::string::npos) << said;
        EXPECT_EQ(said.find("063002"), std::string::npos) << "only the first five are named: " << said;
        EXPECT_EQ(said.substr(said.size() - 12), "; and 2 more") << said;
        EXPECT_LT(said.size(), 600u) << said;
    }
    ASSERT_EQ(skipped.size(), 7u);
    EXPECT_EQ(skipped[5], "games/2026-12-25-063002.pgn: not a regular file");
    EXPECT_EQ(skipped[6], "games/2026-12-25-063001.pgn: a link");
    EXPECT_EQ(app::skippedLines(skipped).back(), "and 2 more files");
}

}  // namespace
