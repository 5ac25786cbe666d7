#pragma once
// The command line shared by both programs. The options belong to the platform layer: the programs
// themselves read nothing from the command line or the environment.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/window/picture_fit.h"
#include "services/window/renderer_choice.h"

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> keysFile;  // --keys FILE (headless key script)
    std::string snapshotDir = ".";        // --snapshots DIR
    double clockSeconds = 12 * 3600.0;    // --clock HH:MM:SS[.ss], headless start time of day
    bool clockGiven = false;
    int scale = 0;  // --scale N: window starts at N*320 x N*240 (0 = default)
    bool fullscreen = false;
    svc::RendererChoice renderer = svc::RendererChoice::Auto;  // --renderer
    std::optional<std::string> dataDir;                        // --data DIR: the folder of the data files
    std::optional<std::string> recordFile;                     // --record FILE: write the keys read as a key script
    std::optional<std::string> replayFile;                     // --replay FILE: the window types this key script
    // --computer 1|2|both: the sides the computer plays (none without the option)
    bool computerSide1 = false;
    bool computerSide2 = false;
    int level = 3;          // --level 1..5: the computer's strength
    svc::DisplayFit fit{};  // --integer-scale, --aspect 4:3|square
    bool crt = false;       // --crt: light scanlines
    bool aids = false;      // --aids: the game's aids for new players
    bool quick = false;     // --quick: no intro, the logo for a moment, the keys and colours kept
    // What the options file keeps for a quick start (never the command line), and where it is.
    std::optional<std::array<std::string, 5>> keptKeys;  // up, down, left, right, enter
    std::optional<std::array<int, 2>> keptColours;       // side 1, side 2
    std::optional<std::string> optionsFile;
    // The games themselves (rumblefort only; see record/)
    std::optional<std::string> positionFile;  // --position FILE: every game begins there
    std::optional<std::string> opening;       // --opening random|N|start
    bool resume = false;                      // --resume: the last unfinished game goes on
    bool takebacks = false;                   // --takebacks: Backspace takes the last move back
    std::optional<std::string> watchFile;     // --watch FILE: plays a game file
    std::optional<bool> draws;                // --draws yes|no; none: where a computer plays (game/setup decides)
    bool keepAllGames = false;                // --keep-all-games: no game file of the computer against itself removed
    // --host [CODE] (side 1) or --join CODE (side 2): a game against a friend through the broker
    // at --server URL; the code as typed (none with --host: one is drawn)
    bool host = false;
    bool join = false;
    std::optional<std::string> roomCode;
    std::optional<std::string> server;  // --server URL
};

// The options of `program` (app/option_table.h). Throws std::invalid_argument with a one-line
// message for an unknown option, one the program does not take, or a bad value.
Options parseOptions(const std::vector<std::string>& args, std::string_view program = "rumblefort");
// `dataFolder` says which folder this run would use (empty: unknown).
std::string helpText(const std::string& program, const std::string& dataFolder = "");

// A time of day as --clock takes it: "HH:MM:SS" or "HH:MM:SS.ss" (any number of decimals) ->
// seconds since midnight; throws std::invalid_argument.
double parseClock(const std::string& text);
// The --clock text for `seconds`: the fewest decimals that parseClock reads back as exactly
// `seconds`, else hundredths; the caller starts its clock at parseClock(clockText(t)) to match.
std::string clockText(double seconds);

}  // namespace app
