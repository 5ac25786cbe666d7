/*
 * Converts moves to the text of a game file and back: moveText writes the form, parseMoveText
 * takes it apart by fixed positions, and both rest on the same letter table.
 */
#include "record/move_text.h"

namespace rf {

namespace {

std::optional<Square> squareAt(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return std::nullopt;
    // Text gives the column first and Square the row: "b1" becomes row 1, column 2.
    return Square{text[1] - '0', text[0] - 'a' + 1};
}

}  // namespace

char kindLetter(int kind) {
    // Indexed by kind, so the letters must keep the order of the kinds; the blank fills index 0.
    constexpr std::string_view kLetters = " PNBRQK";
    return kind >= Pawn && kind <= King ? kLetters[kind] : 0;
}

int kindOfLetter(char letter) {
    for (int kind = Pawn; kind <= King; ++kind)
        if (kindLetter(kind) == letter) return kind;
    return 0;
}

std::string squareName(Square s) { return {static_cast<char>('a' + s.col - 1), static_cast<char>('0' + s.row)}; }

std::string moveText(const RecordedMove& m) {
    std::string text;
    if (m.kind != Pawn) text += kindLetter(m.kind);
    text += squareName(m.from) + (m.capture ? "x" : "-") + squareName(m.to);
    if (m.promotion) text += std::string("=") + kindLetter(m.promotion);
    return text;
}

std::optional<RecordedMove> parseMoveText(std::string_view text) {
    RecordedMove m;
    // Letters match in upper case only, so the b of "b2-b4" is a column and not a bishop. A
    // written P is not removed, so "Pb2-b4" fails on its length.
    if (!text.empty() && text[0] != 'P' && kindOfLetter(text[0])) {
        m.kind = kindOfLetter(text[0]);
        text.remove_prefix(1);
    }
    if (text.size() != 5 && text.size() != 7) return std::nullopt;
    const auto from = squareAt(text.substr(0, 2)), to = squareAt(text.substr(3, 2));
    if (!from || !to || (text[2] != '-' && text[2] != 'x')) return std::nullopt;
    m.from = *from;
    m.to = *to;
    m.capture = text[2] == 'x';
    if (text.size() == 7) {
        const int kind = kindOfLetter(text[6]);
        // Whether the target is on the far row is left to playRecordedMove.
        if (text[5] != '=' || kind < Knight || kind > Queen || m.kind != Pawn) return std::nullopt;
        m.promotion = kind;
    }
    return m;
}

}  // namespace rf
