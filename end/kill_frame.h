#pragma once
// The frame every king-kill scene shares: the cleared screen and pause, the two pictures read from
// their .end files, the kill message, the kill counter and the hand-over to finishGame.
#include <functional>
#include <string>

#include "core/game_state.h"

namespace rf {

// A kill picture and its two files (red: side 1, blue: side 2), W x H numbers in column order.
struct KillPicture {
    std::string redFile;
    std::string blueFile;
    int width;
    int height;
};

// The kill picture of a kind, from the catalogue of data files.
KillPicture killPicture(int kind);

// Where the scene of a killing kind draws its pictures: the loser's king at (loserKingX + x, 80 + y)
// and the killer's picture at (killerX + x, killerY + y), x and y counted from 1. The king's scene
// draws the killer's king mirrored instead, at (100 - x, 80 + y).
struct ScenePictures {
    int loserKingX;
    int killerX;
    int killerY;
};
ScenePictures scenePictures(int kind);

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

// Draws the pictures of the scene of the killing `kind` where scenePictures places them.
void drawScenePictures(Game& g, int kind);

// Prints the kill message in the killer's colour, counts the kill of `kind` and ends the game.
[[noreturn]] void endKillScene(Game& g, int kind, const char* message, int row, int column);

}  // namespace rf
