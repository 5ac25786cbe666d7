/*
 * Tells a game file from a position text by the first character that is not white space, reads
 * either into one position, and holds both to the same start check before returning it.
 */
#include "record/start_position.h"

#include <cctype>

#include "services/byte_order_mark.h"
#include "services/quoted_text.h"

namespace rf {

engine::Position readStartPosition(std::string_view text, const std::string& fileName) {
    // Dropped before the look for '[', since the mark is not white space and would send a game
    // file to the position parser.
    text = svc::withoutByteOrderMark(text);
    if (text.size() > kLargestGameFile)
        throw RecordError(fileName + ": larger than " + std::to_string(kLargestGameFile) + " bytes");
    // `first` only picks the reader: " [" still counts as a game file, and the reader gets the
    // leading space too.
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    engine::Position p;
    if (first < text.size() && text[first] == '[') {
        const ReadGame game = readGameRecord(text, fileName);
        if (game.board.kingTaken) throw RecordError(fileName + ": the game is over (a king was taken)");
        p = game.board.position;
    } else {
        std::string error;
        const auto parsed = engine::parsePosition(text, &error);
        if (!parsed)
            throw RecordError(fileName + ": neither a game file nor a position of 8 rows and the side to move: " +
                              svc::quotedInput(error, svc::kLongestPathEcho));
        p = *parsed;
    }
    if (const auto problem = startProblem(p)) throw RecordError(fileName + ": " + *problem);
    return p;
}

}  // namespace rf
