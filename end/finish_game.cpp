/*
 * Closes a finished game: names the winner, shows the statistics, animates a frame until a key is
 * pressed, updates the records and leaves by throwing GameOver. The winner is the side to move, so
 * the turn must not pass on before this runs. announceWinner has to come first, because it sets
 * the loser's king count to 0 and both the statistics and the records read that count.
 */
#include "end/finish_game.h"

#include <cmath>

#include "core/game_events.h"
#include "core/key_wait.h"
#include "core/records_table.h"
#include "core/side_to_move.h"
#include "core/troops.h"
#include "end/records_file.h"

namespace rf {

namespace {

using svc::PrintEnd;

// Rows of the count lines and the y of the piece pictures beside them, kind by kind.
struct CountRow {
    int kind;
    int textRow;
    int pictureY;
};
constexpr CountRow kCountRows[] = {{King, 11, 73},    {Queen, 14, 90}, {Bishop, 16, 110},
                                   {Knight, 18, 130}, {Pawn, 21, 150}, {Rook, 23, 168}};

void printCount(Game& g, const GameState& s, int side, int kind, bool caughtFigure, PrintEnd end) {
    g.svc.printNumber(caughtFigure ? troopsCaught(s, side, kind) : troopsLeft(s.gameStats, side, kind), end);
}

void announceWinner(Game& g) {
    GameState& s = g.state;
    if (isToMove(s, 1)) {
        g.svc.locateText(3, 7);
        g.svc.printText("PLAYER ONE IS VICTORIOUS");
        // This also settles the winner's caught figure: a start count of 1 less 0 left makes one
        // king caught.
        s.gameStats.player2Kings = 0;
    }
    if (isToMove(s, 2)) {
        g.svc.locateText(3, 7);
        g.svc.printText("PLAYER TWO IS VICTORIOUS");
        s.gameStats.player1Kings = 0;
    }
    // Holds the winner line on the screen, which drawTitle clears next.
    waitForAnyKey(g);
}

void drawTitle(Game& g) {
    g.svc.clearScreen();
    // Colour 250 marks the title's pixels so that the loops below can find them. With randomUnit
    // from 0 to just under 1, each gets a colour from 24 to 28.
    g.svc.setTextColor(250);
    g.svc.locateText(2, 9);
    g.svc.printText("Rumblefort Game Stats");
    // The title is black on black until its pixels get a speckle of greys.
    for (int x = 57; x <= 235; ++x)
        for (int y = 5; y <= 17; ++y)
            if (g.svc.readPixel(x, y) == 250) g.svc.setPixel(x, y, 24 + std::floor(g.svc.randomUnit() * 5));
}

void drawSideHeader(Game& g, int side, int column, int tableColumn, const char* leftCaught) {
    const GameState& s = g.state;
    const float colour = side == 1 ? s.player1Color : s.player2Color;
    const float time = side == 1 ? s.gameStats.player1TotalTime : s.gameStats.player2TotalTime;
    g.svc.setTextColor(svc::roundToInt(colour));
    g.svc.locateText(4, column);
    g.svc.printText(side == 1 ? "Player 1" : "Player 2");
    g.svc.locateText(5, column);
    g.svc.printText(isToMove(s, side) ? "Winner" : "Loser!");
    g.svc.locateText(6, column);
    g.svc.printText("time: ", PrintEnd::Stay);
    // Example: 12.349 becomes 1234.9, is cut to 1234 and prints as 12.34.
    g.svc.printNumber(std::floor(time * 100) / 100);  // cut to hundredths, not rounded
    g.svc.locateText(8, tableColumn);
    g.svc.printText("Troops  Enemy");
    g.svc.locateText(9, tableColumn);
    g.svc.printText(leftCaught);
}

void drawStatistics(Game& g) {
    const GameState& st = g.state;
    drawSideHeader(g, 1, 3, 3, " left    caught");
    for (const CountRow& row : kCountRows) {
        g.svc.locateText(row.textRow, 7);
        // NextZone keeps the cursor on this row, so the caught figure follows on the same line.
        printCount(g, st, 1, row.kind, false, PrintEnd::NextZone);
        printCount(g, st, 1, row.kind, true, PrintEnd::LineEnd);
    }
    drawSideHeader(g, 2, 22, 23, " left   caught");
    // Side 2's two figures stand at fixed columns, 27 and 35, so each column gets its own pass
    // with its own locateText.
    for (const CountRow& row : kCountRows) {
        g.svc.locateText(row.textRow, 27);
        printCount(g, st, 2, row.kind, false, PrintEnd::LineEnd);
    }
    for (const CountRow& row : kCountRows) {
        g.svc.locateText(row.textRow, 35);
        printCount(g, st, 2, row.kind, true, PrintEnd::LineEnd);
    }
    // Each side's pieces beside its own counts, and again beside the opponent's caught counts.
    const std::pair<int, int> placements[] = {{1, 12}, {1, 242}, {2, 77}, {2, 177}};
    // Xor onto the black background shows an image unchanged, but a second run at the same place
    // would erase it. The screen must therefore be cleared before these are drawn again.
    for (const auto& [side, x] : placements)
        for (const CountRow& row : kCountRows)
            g.svc.blitSprite(x, row.pictureY, g.state.pieceSprites[side][row.kind].image, svc::PutAction::Xor);
}

// A grid of lines that changes colour step by step; the keyboard is looked at once per pass.
void animateFrame(Game& g) {
    // The test stands at the end, so the grid is drawn in full at least once, and a key press is
    // noticed only after a whole pass.
    do {
        for (int i = 1; i <= 300; ++i) {
            // One colour is shared by all lines at the same step. With randomUnit below 1 it runs
            // from 1 to 255, so 0 does not occur.
            const double c = 1 + std::floor(g.svc.randomUnit() * 255);
            for (int y : {20, 53, 73, 190}) g.svc.setPixel(i + 10, y, c);
            if (i < 170)
                for (int x : {10, 160, 310}) g.svc.setPixel(x, i + 20, c);
            // The limits end the vertical lines just above the lowest horizontal one at y = 190:
            // 169 + 20 and 136 + 53 are both 189.
            if (i < 137)
                for (int x : {70, 230}) g.svc.setPixel(x, i + 53, c);
        }
    } while (!svc::keys::isKeyPress(pollKey(g, KeyWait::AnyKey)));
}

}  // namespace

// Adds to the table in memory only, and each call adds the whole game again, so it must run once
// per game. The caught figures are derived from the same counters as the troops left, so those
// must be final by now.
void addGameToRecords(GameState& s) {
    const GameStats& st = s.gameStats;
    auto& rec = s.recordsTable;
    rec[records::totalTime(1)] += st.player1TotalTime;
    rec[records::totalTime(2)] += st.player2TotalTime;
    for (int side = 1; side <= 2; ++side)
        for (int kind : records::kTroopOrder) {
            rec[records::troopsLeft(side, kind)] += troopsLeft(st, side, kind);
            rec[records::troopsCaught(side, kind)] += troopsCaught(s, side, kind);
        }
    rec[records::kGamesPlayed] += 1;
}

void finishGame(Game& g) {
    announceWinner(g);
    drawTitle(g);
    drawStatistics(g);
    animateFrame(g);
    // When the handler declines, neither the table nor the file is touched. Without a handler the
    // game counts.
    if (!g.events || g.events->countsInRecords()) {
        addGameToRecords(g.state);
        saveRecords(g);
    }
    // Nothing after the throw runs, so the records have to be saved before it.
    throw GameOver{};
}

}  // namespace rf
