/*
 * Converts between a Position and its text form: eight rows of piece letters starting with row 1,
 * then a line for the side to move. parsePosition splits the text, checks each part before using
 * it and reports the first problem through fail. formatPosition writes the same layout, and both
 * directions share one letter table, so its order has to match the piece kinds.
 */
#include "engine/position.h"

#include <vector>

namespace engine {

namespace {

// The index of a letter is its kind, with '.' at 0 for an empty square.
constexpr std::string_view kLetters = ".PNBRQK";
constexpr int8_t kBackRow[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

// Negative values, the pieces of side 2, become lower case; an empty square is not negative, so
// '.' passes unchanged.
char letterOf(int8_t value) {
    const char c = kLetters[kindOf(value)];
    return value < 0 ? static_cast<char>(c - 'A' + 'a') : c;
}

// For example, 'n' is looked up as 'N', found at index 2 and returned as -2. Characters outside
// the table give no value.
std::optional<int8_t> valueOf(char c) {
    if (c == '.') return int8_t{0};
    const bool lower = c >= 'a' && c <= 'z';
    const char upper = lower ? static_cast<char>(c - 'a' + 'A') : c;
    const auto kind = kLetters.find(upper);
    if (kind == std::string_view::npos || kind == 0) return std::nullopt;
    return static_cast<int8_t>(lower ? -static_cast<int>(kind) : static_cast<int>(kind));
}

// The views point into `text`, which must outlive them. A final newline adds no extra line, but a
// blank line in between counts as one, so "a\n\nb\n" gives three.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Input quoted in a message: at most a short prefix, anything but printable ASCII as \xNN.
std::string shown(std::string_view text) {
    constexpr size_t kLongest = 24;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
        // Through a signed char, bytes from 0x80 up would be negative and index before the digits
        // below.
        const auto c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped as well, so a literal "\x41" in the input cannot be mistaken
        // for an escaped byte.
        if (c >= 0x20 && c <= 0x7E && c != '\\') {
            out += static_cast<char>(c);
        } else {
            const char* digits = "0123456789ABCDEF";
            out += std::string("\\x") + digits[c >> 4] + digits[c & 15];
        }
    }
    return text.size() > kLongest ? out + "..." : out;
}

// `error` may be null when the caller only wants to know whether parsing worked.
std::optional<Position> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

Position startPosition() {
    Position p;
    for (int col = 1; col <= 8; ++col) {
        p.board[squareIndex(1, col)] = kBackRow[col - 1];
        p.board[squareIndex(2, col)] = Pawn;
        p.board[squareIndex(7, col)] = -Pawn;
        // Negated but not reversed: both back rows use the same columns, so the kings face each
        // other on column 5.
        p.board[squareIndex(8, col)] = static_cast<int8_t>(-kBackRow[col - 1]);
    }
    p.sideToMove = 1;  // side 1 moves first
    return p;
}

std::optional<Position> parsePosition(std::string_view text, std::string* error) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.size() != 9)
        return fail(error, "expected 9 lines (8 rows and the side to move), got " + std::to_string(lines.size()));
    Position p;
    for (int row = 1; row <= 8; ++row) {
        const std::string_view line = lines[row - 1];
        if (line.size() != 8)
            return fail(error,
                        "row " + std::to_string(row) + ": expected 8 characters, got " + std::to_string(line.size()));
        for (int col = 1; col <= 8; ++col) {
            const auto value = valueOf(line[col - 1]);
            if (!value)
                return fail(error, "row " + std::to_string(row) + ", column " + std::to_string(col) +
                                       ": unknown piece '" + shown(line.substr(col - 1, 1)) + "'");
            // A later error discards the partly filled position, so callers never see one.
            p.board[squareIndex(row, col)] = *value;
        }
    }
    if (lines[8] == "1")
        p.sideToMove = 1;
    else if (lines[8] == "2")
        p.sideToMove = 2;
    else
        return fail(error, "the side to move must be \"1\" or \"2\", got \"" + shown(lines[8]) + "\"");
    return p;
}

std::string formatPosition(const Position& p) {
    std::string text;
    // Eight rows of eight letters and a newline, plus the side line: 74 characters.
    text.reserve(8 * 9 + 2);
    for (int row = 1; row <= 8; ++row) {
        for (int col = 1; col <= 8; ++col) text += letterOf(p.board[squareIndex(row, col)]);
        text += '\n';
    }
    // Any side other than 2 is written as 1. The closing newline still parses as nine lines, since
    // splitLines adds none after it.
    text += p.sideToMove == 2 ? "2\n" : "1\n";
    return text;
}

}  // namespace engine
