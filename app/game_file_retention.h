#pragma once
// How many game files of the computer playing itself games/ keeps: a demonstration left running
// for days would otherwise fill the disk with games nobody played.
#include <cstddef>
#include <string>

namespace app {

// The game files of the computer against itself that are kept, unless --keep-all-games.
inline constexpr size_t kComputerGamesKept = 100;

// Removes the game files of `folder` in which the computer played both sides, oldest written
// first, until at most `keep` of them remain; returns how many it removed. Only regular .pgn files
// directly in the folder whose tags name the computer on both sides are touched: a game with a
// person or an online seat is never removed, nor a symbolic link or a file it cannot read.
size_t keepLastComputerGames(const std::string& folder, size_t keep);

// Whether a game file's text names the computer on both sides ([Side1 "computer level N"] and
// [Side2 ...] among its tags).
bool playedByComputerAlone(const std::string& text);

}  // namespace app
