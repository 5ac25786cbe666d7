#pragma once
// A square of the board by its row and column, each 1..8.

namespace rf {

struct Square {
    int row, col;  // 1..8
    bool operator==(const Square&) const = default;
};

}  // namespace rf
