#pragma once
// A game file: PGN-shaped text that ordinary PGN tools read the tags of. The tags name the
// variant, the date and time the game began, who played each side (a person, the computer and
// its level, an online seat), the result ("1-0" side 1 took the king, "0-1" side 2, "1/2-1/2"
// drawn, "*" not finished), each side's turn times and the options it was played with ([Aids
// "yes"], [Takebacks "yes"], [Draws "yes"]: none when off); a game that did not begin at the
// standard start gives its start as [SetUp "1"] and [FEN]. The moves follow, numbered, with notes
// in braces.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/position.h"
#include "record/move_text.h"
#include "record/replay.h"

namespace rf {

struct GameRecord {
    std::string date = "????.??.??";                           // [Date], YYYY.MM.DD
    std::string time;                                          // [Time], HH:MM:SS when the game began; none when empty
    std::array<std::string, 3> sides{"", "person", "person"};  // [Side1], [Side2]; index 0 unused
    std::string result = "*";
    std::array<float, 3> turnTimes{};       // [Time1], [Time2]: seconds each side has used
    bool aids = false;                      // [Aids "yes"]: played with --aids
    bool takebacks = false;                 // [Takebacks "yes"]: played with --takebacks
    std::optional<bool> draws;              // [Draws "yes"|"no"]: the --draws it was played with, when given
    std::optional<engine::Position> setUp;  // the start, when it is not the standard one
    std::string openingComment;             // a note before the first move
    std::vector<RecordedMove> moves;
    bool operator==(const GameRecord&) const = default;
};

std::string formatGameRecord(const GameRecord& r);

// A game file that cannot be read: "FILE:LINE: what is wrong" (or "FILE: ..." for the whole file).
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most a game file may hold; anything larger is refused unread.
inline constexpr size_t kLargestGameFile = 1 << 20;

struct ReadGame {
    GameRecord record;
    ReplayBoard board;  // after the last move
};

// Reads a game file and plays its moves by the game's rules; throws RecordError naming `fileName`,
// the line and the problem, with any piece of the text it quotes cut short and escaped.
ReadGame readGameRecord(std::string_view text, const std::string& fileName);

}  // namespace rf
