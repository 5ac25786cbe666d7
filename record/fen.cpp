/*
 * Converts between an engine position and its FEN text, both ways walking the rows from 8 down to
 * 1 and the columns from 1 to 8. On the board array side 1's pieces are positive and side 2's
 * negative, which the text shows as upper and lower case. Reading checks the shape of the board
 * only, not whether the position can be played.
 */
#include "record/fen.h"

#include <cctype>
#include <utility>

#include "record/move_text.h"

namespace rf {

std::string fenOf(const engine::Position& p) {
    std::string text;
    for (int row = 8; row >= 1; --row) {
        int empty = 0;
        for (int col = 1; col <= 8; ++col) {
            const int8_t v = p.board[engine::squareIndex(row, col)];
            if (v == 0) {
                ++empty;
                continue;
            }
            // Writes the run of empty squares before the piece and resets it: a lone piece in
            // column 4 gives 3, its letter, then 4.
            if (empty) text += static_cast<char>('0' + std::exchange(empty, 0));
            const char letter = kindLetter(engine::kindOf(v));
            text += engine::sideOf(v) == 1 ? letter : static_cast<char>(std::tolower(letter));
        }
        if (empty) text += static_cast<char>('0' + empty);
        if (row > 1) text += '/';
    }
    return text + (p.sideToMove == 1 ? " w" : " b") + " - - 0 1";
}

std::optional<engine::Position> parseFen(std::string_view text, std::string& error) {
    const auto fail = [&](std::string why) -> std::optional<engine::Position> {
        error = std::move(why);
        return std::nullopt;
    };
    engine::Position p;
    int row = 8, col = 1;
    size_t i = 0;
    for (; i < text.size() && text[i] != ' '; ++i) {
        const char c = text[i];
        if (c == '/') {
            // col is the next square to fill, so 9 means a full rank; a slash in row 1 would open
            // a ninth.
            if (col != 9 || row == 1) return fail("rank " + std::to_string(9 - row) + " of the board is not 8 squares");
            --row;
            col = 1;
        } else if (c >= '1' && c <= '8') {
            col += c - '0';
        } else if (const int kind = kindOfLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(c))))) {
            // Checked before the write, since column 9 has no square on the board.
            if (col > 8) return fail("rank " + std::to_string(9 - row) + " of the board is longer than 8 squares");
            const int side = std::isupper(static_cast<unsigned char>(c)) ? 1 : 2;
            p.board[engine::squareIndex(row, col++)] = static_cast<int8_t>(side == 1 ? kind : -kind);
        } else {
            return fail("the board holds a character that is no piece");
        }
        // A digit can overshoot: at column 5 an 8 leads to 13.
        if (col > 9) return fail("rank " + std::to_string(9 - row) + " of the board is longer than 8 squares");
    }
    if (row != 1 || col != 9) return fail("the board is not 8 ranks of 8 squares");
    // When no space follows the side, find gives npos and substr clips the huge length to the end
    // of the text.
    const std::string_view side = i < text.size() ? text.substr(i + 1, text.find(' ', i + 1) - i - 1) : "";
    if (side != "w" && side != "b") return fail("the side to move must be \"w\" (side 1) or \"b\" (side 2)");
    p.sideToMove = side == "w" ? 1 : 2;
    return p;
}

}  // namespace rf
