#pragma once
// A game on scripted keys for unit tests: synthetic piece sprites, a board drawn square by square,
// text read back from the screen, and a temporary working folder for the files a game writes.
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "services/services.h"

namespace rftest {

// Keys from a queue; "" entries are empty polls. An exhausted queue ends the program, or with
// endWhenEmpty off gives empty polls until `timeLimit` of emulated time has passed.
// Keeps a copy of the screen at every key handed out, so a test can look at what stood there
// while the game waited.
class ScriptedBackend : public svc::Backend {
public:
    std::deque<std::string> keys;
    std::vector<svc::Screen> screensAtKeys;
    double timeOfDay = 12 * 3600.0;
    double skipSeconds = 0;  // added once to the emulated clock at the next advance
    std::map<size_t, double> skipAfterPoll;  // poll number (from 0) -> seconds that pass after it
    std::vector<double> pollTimes;  // emulated seconds of every poll
    bool endWhenEmpty = true;
    double timeLimit = 600;
    std::function<void(double emulatedSeconds, const svc::Screen&)> onPoll;  // before the key is handed out
    long advances = 0;

    double advance(double emulatedSeconds, const svc::Screen&) override {
        ++advances;
        const double skip = skipSeconds;
        skipSeconds = 0;
        return emulatedSeconds + skip;
    }
    std::string pollKey(double emulatedSeconds, const svc::Screen& screen) override {
        if (auto it = skipAfterPoll.find(pollTimes.size()); it != skipAfterPoll.end()) skipSeconds = it->second;
        pollTimes.push_back(emulatedSeconds);
        if (onPoll) onPoll(emulatedSeconds, screen);
        if (keys.empty() && (endWhenEmpty || emulatedSeconds > timeLimit)) throw svc::ProgramEnd{3};
        if (keys.empty()) return "";
        std::string k = keys.front();
        keys.pop_front();
        if (svc::keys::isKeyPress(k)) screensAtKeys.push_back(screen);
        return k;
    }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return timeOfDay; }
};

// The characters of `length` text cells from (row, column), read back from the pixels.
std::string textAt(const svc::Screen& screen, int row, int column, int length);
// The first non-zero pixel of a text cell: the colour its character was printed in (0 if blank).
int inkAt(const svc::Screen& screen, int row, int column);

constexpr int16_t kRed = 113;
constexpr int16_t kBlue = 26;

struct Piece {
    int row, col;
    int16_t kind;
    int side;  // 1 or 2
};

// The colour the synthetic sprite of (side, kind) paints: its every pixel but a transparent rim.
int spriteColour(int side, int kind);

struct TestGame {
    ScriptedBackend backend;
    svc::Services svc{backend};
    rf::Game g{svc};

    TestGame();  // colours 113 / 26 / 44, side 1 to move, arrow keys and Enter, empty board
    void board(std::initializer_list<Piece> pieces);  // paints the squares, draws the pieces
    void cursorTo(int row, int col);                  // moves the marker there
    void press(std::initializer_list<std::string> ks) { backend.keys.insert(backend.keys.end(), ks); }
    // Arrow keys that walk the cursor from its square to (row, col).
    std::vector<std::string> walk(int fromRow, int fromCol, int row, int col) const;
    void pressWalk(int fromRow, int fromCol, int row, int col);
    int squareColour(int row, int col) const;  // what the board shows without a piece
    int pixel(int x, int y) const { return svc.screen().pixel(x, y); }
};

// Runs a test in a fresh temporary folder as working directory; restores the old one after.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

}  // namespace rftest
