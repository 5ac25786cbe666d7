#include "app/game_file_retention.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

// The tags stand at the top of a game file: this much holds them with room to spare.
constexpr size_t kTagBytes = 4096;

std::string head(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(kTagBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace

bool playedByComputerAlone(const std::string& text) {
    // As the game writes them, one tag a line; the moves come after the first empty line.
    const std::string tags = text.substr(0, text.find("\n\n"));
    static const std::regex side1(R"((^|\n)\[Side1 "computer level [1-5]"\]\r?(\n|$))");
    static const std::regex side2(R"((^|\n)\[Side2 "computer level [1-5]"\]\r?(\n|$))");
    return std::regex_search(tags, side1) && std::regex_search(tags, side2);
}

size_t keepLastComputerGames(const std::string& folder, size_t keep) {
    struct Candidate {
        fs::file_time_type written;
        fs::path path;
    };
    std::vector<Candidate> games;
    std::error_code ec;
    // Every entry is looked at, however many: a cap would leave the computer's games past it to fill the disk.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        // A link may lead out of the folder, or to a game of people.
        if (path.extension() != ".pgn" || it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        const fs::file_time_type written = it->last_write_time(ec);
        if (ec || !playedByComputerAlone(head(path))) continue;
        games.push_back({written, path});
    }
    if (games.size() <= keep) return 0;
    std::sort(games.begin(), games.end(), [](const Candidate& a, const Candidate& b) {
        return a.written != b.written ? a.written < b.written : a.path.filename() < b.path.filename();
    });
    size_t removed = 0;
    for (size_t i = 0; i + keep < games.size(); ++i)
        if (fs::remove(games[i].path, ec)) ++removed;
    return removed;
}

}  // namespace app
