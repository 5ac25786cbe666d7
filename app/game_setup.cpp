#include "app/game_setup.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/capped_file.h"
#include "app/run_program.h"
#include "game/watch_game.h"
#include "record/start_position.h"
#include "services/quoted_text.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMostGameFilesLooked = 10000;

std::string readGameFile(const std::string& path) {
    std::string text, problem;
    if (!readCappedFile(path, rf::kLargestGameFile, "a game file", text, problem))
        throw GameSetupError(svc::quotedInput(path, svc::kLongestPathEcho) + ": " + problem);
    return text;
}

std::string sideLabel(bool computer, int level) {
    return computer ? "computer level " + std::to_string(level) : "person";
}

// The level of a side the record names "computer level N"; none for anyone else.
std::optional<int> computerLevel(const std::string& label) {
    const std::string prefix = "computer level ";
    if (label.size() != prefix.size() + 1 || label.rfind(prefix, 0) != 0) return std::nullopt;
    const char digit = label.back();
    if (digit < '1' || digit > '5') return std::nullopt;
    return digit - '0';
}

rf::StartChoice startChoice(const Options& o) {
    rf::StartChoice start;
    if (o.positionFile) {
        try {
            start.position = rf::readStartPosition(readGameFile(*o.positionFile),
                                                   svc::quotedInput(*o.positionFile, svc::kLongestPathEcho));
        } catch (const rf::RecordError& e) {
            throw GameSetupError(e.what());
        }
        start.kind = rf::StartChoice::Position;
    } else if (o.opening == "random" || (!o.opening && (o.computerSide1 || o.computerSide2))) {
        // A player who asks for an opponent gets a game: from the start the first knight jump wins.
        start.kind = rf::StartChoice::RandomOpening;
    } else if (o.opening && *o.opening != "start") {
        start.kind = rf::StartChoice::NumberedOpening;
        start.number = std::stoi(*o.opening);
    }
    return start;
}

GameSetup watchSetup(const Options& o) {
    rf::ReadGame game;
    try {
        game = rf::readGameRecord(readGameFile(*o.watchFile), svc::quotedInput(*o.watchFile, svc::kLongestPathEcho));
    } catch (const rf::RecordError& e) {
        throw GameSetupError(e.what());
    }
    rf::RecorderSettings settings;
    settings.keepFiles = false;
    if (game.record.setUp) settings.start = {rf::StartChoice::Position, *game.record.setUp};
    GameSetup setup;
    setup.recorder = std::make_unique<rf::GameRecorder>(std::move(settings));
    setup.computer =
        std::make_unique<rf::ComputerPlayer>(rf::ComputerSeats{true, true, 3}, rf::recordedMoves(game.record.moves));
    setup.watch = true;
    return setup;
}

}  // namespace

rf::NewGameFile newGameFile() {
    std::error_code ec;
    fs::create_directory(kGamesFolder, ec);  // a failure shows when the file is saved
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], time[16], stem[32];
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::strftime(stem, sizeof stem, "%Y-%m-%d-%H%M%S", &local);
    std::string name;
    for (int n = 1; n < 1000; ++n) {
        name = std::string(kGamesFolder) + "/" + stem + (n > 1 ? "-" + std::to_string(n) : "") + ".pgn";
        if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) break;
    }
    return {name, date, time};
}

rf::ResumedGame lastUnfinishedGame(std::vector<std::string>& skipped) {
    std::error_code ec;
    struct Candidate {
        fs::file_time_type written;
        std::string name;
    };
    std::vector<Candidate> files;
    fs::directory_iterator it(kGamesFolder, ec);
    for (; !ec && it != fs::directory_iterator() && files.size() < kMostGameFilesLooked; it.increment(ec)) {
        const fs::path& path = it->path();
        // A link would take the resumed game's saves out of the folder.
        if (path.extension() != ".pgn" || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        files.push_back({it->last_write_time(ec), (fs::path(kGamesFolder) / path.filename()).string()});
    }
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        return a.written != b.written ? a.written > b.written : a.name > b.name;
    });
    for (const Candidate& file : files) {
        try {
            rf::ReadGame game =
                rf::readGameRecord(readGameFile(file.name), svc::quotedInput(file.name, svc::kLongestPathEcho));
            if (game.record.result == "*") return {file.name, std::move(game)};
        } catch (const std::exception& e) {
            skipped.push_back(e.what());
        }
    }
    throw GameSetupError("--resume: no unfinished game in " + std::string(kGamesFolder) + "/ of the data folder");
}

GameSetup setUpGames(const Options& o) {
    if (o.watchFile) return watchSetup(o);
    rf::RecorderSettings settings;
    settings.takebacks = o.takebacks;
    settings.aids = o.aids;
    if (keepsGameFiles()) settings.newFile = newGameFile;
    std::optional<rf::ResumedGame> resumed;
    bool side1 = o.computerSide1, side2 = o.computerSide2;
    int level = o.level;
    if (o.resume) {
        std::vector<std::string> skipped;
        resumed = lastUnfinishedGame(skipped);
        for (const std::string& problem : skipped) std::fprintf(stderr, "rumblefort: skipped %s\n", problem.c_str());
        // The game goes on with the options it was played with; the command line may add more.
        settings.aids = settings.aids || resumed->game.record.aids;
        settings.takebacks = settings.takebacks || resumed->game.record.takebacks;
        // Without --computer the game goes on with the seats it was played with.
        if (!side1 && !side2) {
            const auto level1 = computerLevel(resumed->game.record.sides[1]);
            const auto level2 = computerLevel(resumed->game.record.sides[2]);
            side1 = level1.has_value();
            side2 = level2.has_value();
            if (level1 || level2) level = level1.value_or(level2.value_or(level));
        }
    } else {
        settings.start = startChoice(o);
    }
    settings.sideLabels = {"", sideLabel(side1, level), sideLabel(side2, level)};
    GameSetup setup;
    setup.aids = settings.aids;
    if (side1 || side2) {
        setup.computer = std::make_unique<rf::ComputerPlayer>(rf::ComputerSeats{side1, side2, level});
        rf::ComputerPlayer* computer = setup.computer.get();
        settings.computerPlays = [computer](int side) { return computer->plays(side); };
        settings.movesTakenBack = [computer](const rf::GameState& s) { computer->positionsTakenBack(s); };
    }
    setup.recorder = std::make_unique<rf::GameRecorder>(std::move(settings), std::move(resumed));
    return setup;
}

}  // namespace app
