// Taps on the board: the square under a pixel, and the keys a tap types from where the cursor
// stands (the whole program's taps are in tests/e2e/taps_e2e_test.cpp).
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "game/tap_walk.h"

namespace {

TEST(TapWalk, TheSquareUnderAPixel) {
    const struct {
        int x, y;
        std::optional<rf::Square> square;
    } cases[] = {
        {31, 21, rf::Square{1, 1}},   {61, 41, rf::Square{1, 1}}, {62, 42, rf::Square{2, 2}},
        {278, 188, rf::Square{8, 8}}, {30, 100, std::nullopt},    {279, 100, std::nullopt},
        {100, 20, std::nullopt},      {100, 189, std::nullopt},   {0, 0, std::nullopt},
        {639, 349, std::nullopt},     {-1, 50, std::nullopt},     {156, 178, rf::Square{8, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(rf::squareAtPixel({c.x, c.y}), c.square) << c.x << ", " << c.y;
}

TEST(TapWalk, KeysWalkTheCursorThereAndPressEnter) {
    rf::GameState s;
    s.keyBindings = {"w", "s", "a", "d", " "};
    const struct {
        int row, col;  // where the cursor stands
        rf::Square target;
        std::vector<std::string> keys;
    } cases[] = {
        {1, 1, {1, 1}, {" "}},
        {1, 2, {3, 2}, {"s", "s", " "}},
        {4, 4, {4, 1}, {"a", "a", "a", " "}},
        {8, 8, {7, 6}, {"a", "w", "a", " "}},
    };
    for (const auto& c : cases) {
        s.cursorRow = static_cast<float>(c.row);
        s.cursorCol = static_cast<float>(c.col);
        EXPECT_EQ(rf::tapKeys(s, c.target), c.keys) << c.row << ", " << c.col;
    }
}

}  // namespace
