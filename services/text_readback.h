#pragma once
// Reads the text grid back from the pixels on the screen: what a person would read in each cell.
#include <string>
#include <vector>

namespace svc {

class Screen;

// The cell at (row, column), 1-based: the printable ASCII character whose glyph has exactly the
// cell's non-zero pixels (whatever their colours); ' ' for a cell of colour 0 only; '.' otherwise.
// A cell outside the grid reads as ' '.
char readTextCell(const Screen& screen, int row, int column);

// `length` cells from (row, column) to the right, stopping at the right edge.
std::string readTextAt(const Screen& screen, int row, int column, int length);

// The whole grid: 25 rows of 40 or 80 characters.
std::vector<std::string> readTextGrid(const Screen& screen);

// The grid as the text of a snapshot file: every row followed by '\n'.
std::string textSnapshot(const Screen& screen);

}  // namespace svc
