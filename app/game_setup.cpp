#include "app/game_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/capped_file.h"
#include "app/game_file_retention.h"
#include "app/run_program.h"
#include "game/watch_game.h"
#include "record/start_position.h"
#include "services/quoted_text.h"
#include "services/safe_save.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::string readGameFile(const std::string& path) {
    std::string text, problem;
    if (!readCappedFile(path, rf::kLargestGameFile, "a game file", text, problem))
        throw GameSetupError(svc::quotedInput(path, svc::kLongestPathEcho) + ": " + problem);
    return text;
}

std::string sideLabel(bool computer, int level) {
    // computerLevel reads this wording back when a game is resumed, so the two must change
    // together, and the level must stay a single digit.
    return computer ? "computer level " + std::to_string(level) : "person";
}

// The level of a side the record names "computer level N"; none for anyone else.
std::optional<int> computerLevel(const std::string& label) {
    const std::string prefix = "computer level ";
    // Exactly one character may follow the prefix, so "computer level 12" gives no level.
    if (label.size() != prefix.size() + 1 || label.rfind(prefix, 0) != 0) return std::nullopt;
    const char digit = label.back();
    if (digit < '1' || digit > '5') return std::nullopt;
    return digit - '0';
}

rf::StartChoice startChoice(const Options& o) {
    rf::StartChoice start;
    if (o.positionFile) {
        try {
            // An error in the file's content is turned into the same exception type as a failure
            // to read it, so callers have one kind to catch.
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
        // parseOpening let through only "random", "start" or a number within the list, and the two
        // words are dealt with above, so this conversion cannot fail.
        start.number = std::stoi(*o.opening);
    }
    // For "start", or for two persons without --opening, no branch applies and the default choice
    // stands.
    return start;
}

rf::DrawPosition drawPositionOf(const engine::Position& p) {
    rf::DrawPosition d;
    d.board = p.board;  // the same squares, row 1 first, side 1's kinds positive
    d.sideToMove = p.sideToMove;
    return d;
}

// The positions a game file went through before its last one, oldest first.
std::vector<rf::DrawPosition> positionsBefore(const rf::GameRecord& r) {
    std::vector<rf::DrawPosition> out;
    rf::ReplayBoard board = rf::replayStart(r.setUp.value_or(engine::startPosition()));
    for (const rf::RecordedMove& m : r.moves) {
        out.push_back(drawPositionOf(board.position));
        if (rf::playRecordedMove(board, m)) break;  // read and checked already: not reached
    }
    return out;
}

// The draw rules of a game at one machine: where a computer plays unless --draws says otherwise;
// a person may offer the computer a draw.
std::unique_ptr<rf::DrawRules> drawRulesFor(const Options& o, rf::ComputerPlayer* computer) {
    const bool computerPlays = computer && (computer->plays(1) || computer->plays(2));
    if (!o.draws.value_or(computerPlays)) return nullptr;
    auto draws = std::make_unique<rf::DrawRules>();
    if (computerPlays && !computer->playsBoth())
        draws->judgeOffer = [computer](rf::Game& g) { return computer->acceptsDraw(g); };
    return draws;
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
    // The game as it was played: with the draw rules its file names ([Draws]); else a file that
    // ends in a draw came to it by them, and one that went on past a third repetition had none.
    const bool drawn = game.record.result == "1/2-1/2";
    if (o.draws.value_or(game.record.draws.value_or(drawn))) {
        setup.draws = std::make_unique<rf::DrawRules>();
        // A draw no rule made was agreed after the file's last move.
        if (drawn) setup.draws->agreeAfter(static_cast<int>(game.record.moves.size()));
    }
    return setup;
}

}  // namespace

rf::NewGameFile reserveGameFile(const std::string& stem) {
    std::error_code ec;
    fs::create_directory(kGamesFolder, ec);  // a failure shows when the file is made
    const auto nameOf = [&](long n) {
        return std::string(kGamesFolder) + "/" + stem + (n > 1 ? "-" + std::to_string(n) : "") + ".pgn";
    };
    // Created empty and exclusively: of two programs starting a game in the same second, one gets
    // the name and the other the next, and no name ever leads to another game's file.
    constexpr long kMostTries = 1000000;
    rf::NewGameFile file;
    for (long n = 1; n <= kMostTries; ++n) {
        file.name = nameOf(n);
        const int fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        if (errno != EEXIST) {
            file.problem = file.name + ": could not be made: " + std::strerror(errno);
            return file;
        }
    }
    file.problem = nameOf(1) + ": every name to " + nameOf(kMostTries) + " is taken";
    return file;
}

rf::NewGameFile newGameFile() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], time[16], stem[32];
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::strftime(stem, sizeof stem, "%Y-%m-%d-%H%M%S", &local);
    rf::NewGameFile file = reserveGameFile(stem);
    file.date = date;
    file.time = time;
    return file;
}

namespace {

// Where a game file's name stands among the others: its time ("2026-12-25-063000"), then the
// number a later game of the same second adds ("-2", "-10"); any other name by itself.
struct NameOrder {
    std::string base;
    long number = 1;
    bool operator<(const NameOrder& o) const { return base != o.base ? base < o.base : number < o.number; }
};

NameOrder nameOrder(const std::string& stem) {
    constexpr size_t kTimeLength = 17;  // "2026-12-25-063000"
    const size_t dash = stem.rfind('-');
    if (dash != kTimeLength || stem.size() == dash + 1 || stem.size() > dash + 10) return {stem};
    const std::string digits = stem.substr(dash + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return {stem};
    return {stem.substr(0, dash), std::stol(digits)};
}

// At most `most` of `lines` joined by "; ", and how many more there were.
std::string firstOf(const std::vector<std::string>& lines, size_t most) {
    std::string text;
    for (size_t i = 0; i < lines.size() && i < most; ++i) text += (i ? "; " : "") + lines[i];
    if (lines.size() > most) text += "; and " + std::to_string(lines.size() - most) + " more";
    return text;
}

constexpr size_t kMostSkippedNamed = 5;

}  // namespace

rf::ResumedGame lastUnfinishedGame(std::vector<std::string>& skipped) {
    struct Candidate {
        NameOrder order;
        std::string name;
        const char* refused;  // why it is not read, or null
    };
    // Every name is looked at, however many there are; only the files are read, newest first,
    // until an unfinished game is found.
    std::vector<Candidate> files;
    std::error_code ec;
    fs::directory_iterator it(kGamesFolder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() != ".pgn") continue;
        std::error_code typeError;
        // A link would take the resumed game's saves out of the folder.
        const char* refused = it->is_symlink(typeError)         ? "a link"
                              : !it->is_regular_file(typeError) ? "not a regular file"
                                                                : nullptr;
        files.push_back(
            {nameOrder(path.stem().string()), (fs::path(kGamesFolder) / path.filename()).string(), refused});
    }
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) { return b.order < a.order; });
    size_t finished = 0;
    for (const Candidate& file : files) {
        const std::string shown = svc::quotedInput(file.name, svc::kLongestPathEcho);
        if (file.refused) {
            skipped.push_back(shown + ": " + file.refused);
            continue;
        }
        try {
            rf::ReadGame game = rf::readGameRecord(readGameFile(file.name), shown);
            if (game.record.result == "*") return {file.name, std::move(game)};
            ++finished;
        } catch (const std::exception& e) {
            skipped.push_back(e.what());
        }
    }
    std::string told = "--resume: no unfinished game in " + std::string(kGamesFolder) + "/ of the data folder";
    if (ec) told += " (it cannot be read: " + ec.message() + ")";
    if (finished) told += " (" + std::to_string(finished) + " finished)";
    if (!skipped.empty()) told += "; skipped: " + firstOf(skipped, kMostSkippedNamed);
    throw GameSetupError(told);
}

std::vector<std::string> skippedLines(const std::vector<std::string>& skipped) {
    std::vector<std::string> lines(skipped.begin(), skipped.begin() + std::min(skipped.size(), kMostSkippedNamed));
    if (skipped.size() > kMostSkippedNamed)
        lines.push_back("and " + std::to_string(skipped.size() - kMostSkippedNamed) + " more files");
    return lines;
}

std::vector<std::string> removeStaleGameTemporaries(long olderThanSeconds) {
    std::vector<std::string> problems;
    const std::string suffix = ".pgn" + svc::temporaryFileName("");
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(kGamesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = (fs::path(kGamesFolder) / it->path().filename()).string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // A link goes as a link; a folder or anything else of that name is no leftover of a save.
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
        if (now - st.st_mtime < olderThanSeconds) continue;
        if (::unlink(name.c_str()) != 0)
            problems.push_back(svc::quotedInput(name, svc::kLongestPathEcho) +
                               ": a leftover of a save cut short, could not be removed: " + std::strerror(errno));
    }
    return problems;
}

GameSetup setUpGames(const Options& o) {
    if (o.watchFile) return watchSetup(o);
    rf::RecorderSettings settings;
    settings.takebacks = o.takebacks;
    settings.aids = o.aids;
    std::optional<rf::ResumedGame> resumed;
    bool side1 = o.computerSide1, side2 = o.computerSide2;
    int level = o.level;
    if (o.resume) {
        std::vector<std::string> skipped;
        resumed = lastUnfinishedGame(skipped);
        for (const std::string& line : skippedLines(skipped))
            std::fprintf(stderr, "rumblefort: skipped %s\n", line.c_str());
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
    if (keepsGameFiles()) {
        settings.newFile = newGameFile;
        // A demonstration runs for days: of its games only the last ones are kept.
        if (side1 && side2 && !o.keepAllGames)
            settings.newFile = [] {
                keepLastComputerGames(kGamesFolder, kComputerGamesKept - 1);
                return newGameFile();
            };
    }
    GameSetup setup;
    setup.aids = settings.aids;
    if (side1 || side2) {
        setup.computer = std::make_unique<rf::ComputerPlayer>(rf::ComputerSeats{side1, side2, level});
        rf::ComputerPlayer* computer = setup.computer.get();
        settings.computerPlays = [computer](int side) { return computer->plays(side); };
        settings.movesTakenBack = [computer](const rf::GameState& s) { computer->positionsTakenBack(s); };
    }
    // A resumed game keeps the --draws it was played with, unless one is given again.
    Options rules = o;
    if (resumed && !rules.draws) rules.draws = resumed->game.record.draws;
    settings.draws = rules.draws;
    // Online, both seats must play by the same rules: the claim of the room carries them.
    if (!o.host && !o.join) setup.draws = drawRulesFor(rules, setup.computer.get());
    if (setup.draws && resumed) setup.draws->continueFrom(positionsBefore(resumed->game.record));
    setup.recorder = std::make_unique<rf::GameRecorder>(std::move(settings), std::move(resumed));
    return setup;
}

}  // namespace app
