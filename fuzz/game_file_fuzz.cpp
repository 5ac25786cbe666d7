// Any bytes as a game file and as a --position file. Whatever the input, reading either ends in a
// game or a RecordError, never a crash; a game that is read writes out as a file that reads back
// to the same game and the same board.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "record/game_record.h"
#include "record/start_position.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        rf::readStartPosition(text, "fuzz.txt");
    } catch (const rf::RecordError&) {
    }
    rf::ReadGame game;
    try {
        game = rf::readGameRecord(text, "fuzz.pgn");
    } catch (const rf::RecordError&) {
        return 0;
    }
    const rf::ReadGame again = rf::readGameRecord(rf::formatGameRecord(game.record), "again.pgn");
    if (!(again.record == game.record) || !(again.board.position == game.board.position)) std::abort();
    return 0;
}
