// rf_perft DEPTH [POSITION_FILE] [--divide]: the number of move sequences of each length 1..DEPTH
// from the start position or the one in the file; --divide splits the last count by first move.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/movegen.h"

namespace {

// Returns 2 so that callers can return it as the exit status for bad arguments; --help ignores it
// and exits with 0.
int usage() {
    std::cerr << "usage: rf_perft DEPTH [POSITION_FILE] [--divide]\n"
                 "  DEPTH 1..12; the file holds 8 rows of 8 characters (row 1 first) and the side to move\n";
    return 2;
}

// A position file is a few lines: anything much larger (an endless device) is refused unread.
constexpr size_t kLargestPositionFile = 64 * 1024;

// Appends the file's bytes to text. On false, problem holds a phrase for the error message and
// text may hold part of the file.
bool readPositionFile(const std::string& file, std::string& text, std::string& problem) {
    std::error_code ec;
    // With an error code this does not throw: a path that cannot be examined counts as no folder,
    // and opening it then reports the failure.
    if (std::filesystem::is_directory(file, ec)) {
        problem = "a folder, not a position file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    char chunk[4096];
    // The last read usually comes up short and fails, yet has delivered bytes, so gcount is
    // checked too: 5000 bytes arrive as 4096 and then 904. The size is tested after each chunk, so
    // text passes the limit by less than one chunk.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kLargestPositionFile) {
            problem = "larger than " + std::to_string(kLargestPositionFile) + " bytes, more than a position file holds";
            return false;
        }
    }
    // Reaching the end of the file also fails a read; only bad() tells a real read error from
    // that.
    if (in.bad()) {
        problem = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int depth = 0;
    std::string file;
    bool divide = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--divide") {
            divide = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (depth == 0) {
            char* end = nullptr;
            const long d = std::strtol(arg.c_str(), &end, 10);
            if (*end != '\0' || d < 1 || d > 12) return usage();
            depth = static_cast<int>(d);
        } else if (file.empty()) {
            file = arg;
        } else {
            return usage();
        }
    }
    if (depth == 0) return usage();

    engine::Position position = engine::startPosition();
    if (!file.empty()) {
        std::string text, problem;
        if (!readPositionFile(file, text, problem)) {
            std::cerr << "rf_perft: " << file << ": " << problem << "\n";
            return 1;
        }
        std::string error;
        const auto parsed = engine::parsePosition(text, &error);
        if (!parsed) {
            std::cerr << "rf_perft: " << file << ": " << error << "\n";
            return 1;
        }
        position = *parsed;
    }

    if (divide) {
        for (const engine::Move& m : engine::legalMoves(position)) {
            // A capture of the king is never applied or searched further: it is a whole sequence
            // at depth 1 and adds nothing at a greater depth. Other moves count the sequences of
            // the remaining depth - 1 plies.
            const uint64_t n = engine::takesKing(position, m)
                                   ? (depth == 1 ? 1 : 0)  // the line ends with it
                                   : engine::perft(engine::applyMove(position, m), depth - 1);
            std::cout << engine::describeMove(m) << ": " << n << "\n";
        }
    }
    // Each length is counted afresh from the root.
    for (int d = 1; d <= depth; ++d) std::cout << "depth " << d << ": " << engine::perft(position, d) << "\n";
    return 0;
}
