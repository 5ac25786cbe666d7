// The records screen: both seats' all-time figures side by side in the 80-column mode, under a
// title and a grid that flicker until a key.
#include "end/records_screen.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/key_wait.h"
#include "core/records_table.h"
#include "services/number_form.h"

namespace rf {

std::optional<float> averageTimeFigure(float totalSeconds, float gamesPlayed) {
    if (!(totalSeconds > 0) || gamesPlayed == 0) return std::nullopt;
    // Single precision throughout, like every figure the player sees.
    const float hundredths = std::floor(totalSeconds / gamesPlayed * 100.0f);
    return hundredths / 100.0f;
}

std::optional<float> winPercentageFigure(float wins, float gamesPlayed) {
    if (!(gamesPlayed > 0)) return std::nullopt;
    // The share is a single; its percentage goes to the screen unrounded, which shows seven
    // significant digits of it (2 of 3 is 66.66667, 1 of 3 is 33.33333). Rounding the product to
    // a single first would show 33.33334.
    const float share = wins / gamesPlayed;
    const double percent = static_cast<double>(share) * 100.0;
    if (const std::optional<float> shown = svc::sevenDigitSingle(percent)) return *shown;
    return static_cast<float>(percent);  // beyond a single's range
}

namespace {

using svc::PrintEnd;

// Where one seat's block goes.
struct SideBlock {
    int side;
    int colour;
    const char* heading;
    int headingColumn;  // row 5, like the average
    int averageColumn;
    int totalColumn;  // row 6
    int gamesColumn;  // row 7
    int winsColumn;   // row 8, like the losses and the percentage
    int lossesColumn;
    int percentColumn;
    int troopsColumn;  // row 9
    int leftColumn;    // row 10, the kind labels and the TROOPS LEFT values
    int caughtColumn;
    int killedColumn;
};

constexpr SideBlock kPlayerOne{1, 4, "PLAYER ONE", 5, 17, 5, 6, 5, 14, 23, 2, 3, 15, 28};
constexpr SideBlock kPlayerTwo{2, 9, "PLAYER TWO", 42, 53, 42, 43, 43, 52, 61, 40, 41, 53, 66};

// One label line per kind in the records' troop order (king first); each stands on the odd row
// above its values.
constexpr std::array<const char*, 6> kKindLabels{
    "Kings       Kings        King",   "Queens      Queens       Queen",  "Rooks       Rooks        Rook",
    "Bishops     Bishops      Bishop", "Knights     Knights      Knight", "Pawns       Pawns        Pawn",
};

void printAt(Game& g, int row, int column, const std::string& text, PrintEnd ending = PrintEnd::LineEnd) {
    g.svc.locateText(row, column);
    g.svc.printText(text, ending);
}

void printValueAt(Game& g, int row, int column, float value) {
    g.svc.locateText(row, column);
    g.svc.printNumber(value, PrintEnd::LineEnd);
}

void printBlock(Game& g, const SideBlock& b) {
    const RecordsTable& r = g.state.recordsTable;
    const float total = r[records::totalTime(b.side)];
    const float games = r[records::kGamesPlayed];
    const float wins = r[records::wins(b.side)];
    g.svc.setTextColor(b.colour);
    printAt(g, 5, b.headingColumn, b.heading);

    printAt(g, 6, b.totalColumn, "TOTAL TIME:", PrintEnd::Stay);
    g.svc.printNumber(total, PrintEnd::LineEnd);

    if (auto average = averageTimeFigure(total, games)) {
        printAt(g, 5, b.averageColumn, "AveTIME:", PrintEnd::Stay);
        g.svc.printNumber(*average, PrintEnd::LineEnd);
    } else {
        printAt(g, 5, b.averageColumn, "AveTIME: 0");
    }

    printAt(g, 9, b.troopsColumn, "TROOPS      ENEMY         KILLED");
    printAt(g, 10, b.leftColumn, "LEFT       CAUGHT         KING");

    printAt(g, 7, b.gamesColumn, "Games Played ", PrintEnd::Stay);
    g.svc.printNumber(games, PrintEnd::LineEnd);

    printAt(g, 8, b.winsColumn, "W ", PrintEnd::Stay);
    g.svc.printNumber(wins, PrintEnd::LineEnd);
    printAt(g, 8, b.lossesColumn, "L ", PrintEnd::Stay);
    g.svc.printNumber(r[records::losses(b.side)], PrintEnd::LineEnd);

    if (auto percent = winPercentageFigure(wins, games)) {
        printAt(g, 8, b.percentColumn, "% ", PrintEnd::Stay);
        g.svc.printNumber(*percent, PrintEnd::LineEnd);
    } else {
        printAt(g, 8, b.percentColumn, "0");
    }

    for (int k = 0; k < 6; ++k) printAt(g, 11 + 2 * k, b.leftColumn, kKindLabels[k]);
    for (int k = 0; k < 6; ++k) {
        const int row = 12 + 2 * k, kind = records::kTroopOrder[k];
        printValueAt(g, row, b.leftColumn, r[records::troopsLeft(b.side, kind)]);
        printValueAt(g, row, b.caughtColumn, r[records::troopsCaught(b.side, kind)]);
        printValueAt(g, row, b.killedColumn, r[records::kingsKilled(b.side, kind)]);
    }
}

int randomColour16(Game& g) { return 1 + static_cast<int>(std::floor(g.svc.randomUnit() * 15.0)); }

// One pass: the title in a new colour, then every grid line dot by dot in fresh colours.
void animatePass(Game& g) {
    g.svc.setTextColor(randomColour16(g));
    printAt(g, 3, 27, "RUMBLEFORT GAME RECORDS");
    for (int i = 1; i <= 600; ++i) {
        const int c = randomColour16(g);
        for (int y : {50, 85, 111, 139, 335}) g.svc.setPixel(i, y, c);
    }
    for (int i = 50; i <= 335; ++i) {
        const int c = randomColour16(g);
        for (int x : {1, 300, 600}) g.svc.setPixel(x, i, c);
    }
    for (int i = 111; i <= 335; ++i) {
        const int c = randomColour16(g);
        for (int x : {85, 185, 385, 485}) g.svc.setPixel(x, i, c);
    }
}

}  // namespace

void showRecords(Game& g) {
    g.svc.clearScreen();
    g.svc.setScreenMode(svc::ScreenMode::HighRes16);
    printBlock(g, kPlayerOne);
    printBlock(g, kPlayerTwo);
    // The keyboard is read once per pass, so a key ends the screen when its pass is complete.
    do {
        animatePass(g);
    } while (!svc::keys::isKeyPress(pollPersonForAnyKey(g)));
    g.svc.setScreenMode(svc::ScreenMode::LowRes256);
}

}  // namespace rf
