#pragma once
// Reading the screen as a player does: the characters of text cells and the colour they are in.
#include <string>

#include "services/screen.h"

namespace rftest {

// The characters of `length` text cells from (row, column), read back from the pixels ('.' for a
// cell that shows no character).
std::string textAt(const svc::Screen& screen, int row, int column, int length);
// The first lit pixel of a text cell: the colour its character was printed in (0 if blank).
int inkAt(const svc::Screen& screen, int row, int column);
// Whether one cell shows exactly `ch`; cheap enough to ask at every poll.
bool cellShows(const svc::Screen& screen, int row, int column, char ch);

}  // namespace rftest
