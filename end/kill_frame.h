#pragma once
// The frame every king-kill scene shares: the cleared screen and pause, the two pictures read from
// their .end files, the kill message, the kill counter and the hand-over to finishGame.
#include <functional>

#include "core/game_state.h"

namespace rf {

// A kill picture and its two files (red: side 1, blue: side 2), W x H numbers in column order.
struct KillPicture {
    const char* redFile;
    const char* blueFile;
    int width;
    int height;
};

inline constexpr KillPicture kKingPicture{"redking.end", "blueking.end", 61, 81};
inline constexpr KillPicture kPawnPicture{"redpawn.end", "bluepawn.end", 45, 81};
inline constexpr KillPicture kKnightPicture{"rednite.end", "bluenite.end", 102, 87};
inline constexpr KillPicture kBishopPicture{"redbish.end", "bluebish.end", 48, 106};
inline constexpr KillPicture kRookPicture{"redrook.end", "bluerook.end", 100, 76};
inline constexpr KillPicture kQueenPicture{"redquen.end", "bluequen.end", 47, 81};

// The killer is the side to move (the turn has not passed).
bool sideOneKills(const GameState& s);

// Clears the screen and waits 6 delay units.
void beginKillScene(Game& g);

// Reads both files of `picture` number by number, red then blue for each pixel, columns from the
// left; `draw(x, y, red, blue)` gets x = 1..W, y = 1..H and the two numbers, either of which is
// null once its file has failed (missing, unreadable, short or not numbers): that file is read no
// further and the scene goes on with what it has. Both files are closed before it returns.
using PixelSink = std::function<void(int x, int y, const float* red, const float* blue)>;
void readKillPicture(Game& g, const KillPicture& picture, const PixelSink& draw);

// The loser's king at (kingX + x, 80 + y).
void drawLoserKing(Game& g, int kingX);
// The killer's picture of `picture` at (px + x, py + y).
void drawKillerPicture(Game& g, const KillPicture& picture, int px, int py);

// Prints the kill message in the killer's colour, counts the kill of `kind` and ends the game.
void endKillScene(Game& g, int kind, const char* message, int row, int column);

}  // namespace rf
