// The game files of the computer against itself are kept for its last games only; nothing else
// in games/ is ever removed.
#include "app/game_file_retention.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds a whole game text with five tags, a blank line and one move, so that the cases differ in
// the names of the sides alone. The names go between the quotes unescaped, so a name holding a
// quote would break its tag.
std::string gameFile(const std::string& side1, const std::string& side2) {
    return "[Variant \"rumblefort\"]\n[Date \"2027.01.04\"]\n[Side1 \"" + side1 + "\"]\n[Side2 \"" + side2 +
           "\"]\n[Result \"1/2-1/2\"]\n\n1. b2-b4 1/2-1/2\n";
}

// Both side tags have to name the computer and nothing more: "computer level 3 and a person"
// starts the right way and still fails. The second case leaves out the other tags and ends its
// lines with CR LF, so neither may matter.
TEST(GameFileRetention, WhichFilesAreGamesOfTheComputerAlone) {
    const struct {
        std::string text;
        bool computerAlone;
    } cases[] = {
        {gameFile("computer level 3", "computer level 5"), true},
        {"[Side1 \"computer level 1\"]\r\n[Side2 \"computer level 1\"]\r\n\r\n*\r\n", true},
        {gameFile("person", "computer level 3"), false},
        {gameFile("computer level 3", "online guest K7QM-2XWD"), false},
        {gameFile("computer level 3", "computer level 3 and a person"), false},
        {"[Side1 \"computer level 2\"]\n\n{[Side2 \"computer level 2\"]} *\n", false},  // a comment, not a tag
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::playedByComputerAlone(c.text), c.computerAlone) << c.text;
}

TEST(GameFileRetention, OnlyTheOldestGamesOfTheComputerAloneGo) {
    rftest::ScratchFolder dir;
    const fs::path games = dir.path() / "games";
    fs::create_directory(games);
    // The time is set after the text is written, since writing would set it to now again. The age
    // is in hours before now.
    const auto write = [&](const std::string& name, const std::string& text, int age) {
        rftest::writeFile(games / name, text);
        fs::last_write_time(games / name, fs::file_time_type::clock::now() - std::chrono::hours(age));
    };
    // Games of people, older than every other: they stay whatever their number.
    write("people.pgn", gameFile("person", "person"), 500);
    write("against.pgn", gameFile("person", "computer level 3"), 500);
    write("online.pgn", gameFile("online host K7QM-2XWD", "online guest K7QM-2XWD"), 500);
    write("notes.txt", gameFile("computer level 3", "computer level 3"), 500);
    // demo-0 is 200 hours old and demo-103 is 97, so a higher number means a newer file. Keeping
    // 100 of the 104 removes demo-0 to demo-3.
    for (int i = 0; i < 104; ++i)
        write("demo-" + std::to_string(i) + ".pgn", gameFile("computer level 3", "computer level 3"), 200 - i);
    // This link and the folder below bear the .pgn ending but are no regular files, so they must
    // neither be removed nor counted.
    fs::create_symlink(games / "demo-0.pgn", games / "link.pgn");
    fs::create_directory(games / "old.pgn");

    EXPECT_EQ(4u, app::keepLastComputerGames(games.string(), 100));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(games)) left.insert(e.path().filename().string());
    for (const char* kept :
         {"people.pgn", "against.pgn", "online.pgn", "notes.txt", "link.pgn", "old.pgn", "demo-4.pgn", "demo-103.pgn"})
        EXPECT_TRUE(left.count(kept)) << kept;
    for (const char* gone : {"demo-0.pgn", "demo-1.pgn", "demo-2.pgn", "demo-3.pgn"})
        EXPECT_FALSE(left.count(gone)) << gone << " is among the oldest";
    // 100 demos, the four other files written above, the link and the folder.
    EXPECT_EQ(left.size(), 106u);
    EXPECT_EQ(0u, app::keepLastComputerGames(games.string(), 100)) << "nothing more to remove";
    EXPECT_EQ(0u, app::keepLastComputerGames((dir.path() / "none").string(), 0)) << "no folder: nothing to do";
}

}  // namespace
