#pragma once
// The player's options file, $XDG_CONFIG_HOME/rumblefort/options (by default
// ~/.config/rumblefort/options): one option a line, named as on the command line without the
// dashes and followed by its value ("scale 4", "aspect square", "crt yes"); blank lines and lines
// starting with # are skipped. Options given on the command line win. Two lines are not options
// but what the game keeps for a quick start (--quick): "keys UP DOWN LEFT RIGHT ENTER" (each a
// key script's name of a key, such as up or space, or one character) and "colours N N" (side 1
// and side 2, 1 to 255). The game writes only its keys line, and only when the player asks.
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data_folder.h"

namespace app {

// A file that cannot be read or holds a bad line: what() names the file, the line and the problem.
class OptionsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr size_t kLargestOptionsFile = 16 * 1024;

// The keys and colours of a quick start, as the file keeps them.
struct KeptSettings {
    std::optional<std::array<std::string, 5>> keys;  // up, down, left, right, enter: as a keyboard poll returns them
    std::optional<std::array<int, 2>> colours;       // side 1, side 2
};

// Where the options file is; nullopt without an absolute $XDG_CONFIG_HOME or a home folder.
std::optional<std::string> optionsFilePath(const Surroundings& surroundings);

// The command-line arguments of `text`, the options file `file` holds ("--scale=4", "--crt=yes");
// each line checked as parseOptions would. Throws OptionsFileError.
std::vector<std::string> optionsFileArguments(const std::string& text, const std::string& file);

// The keys and colours `text` keeps. Throws OptionsFileError for a bad keys or colours line.
KeptSettings keptSettings(const std::string& text, const std::string& file);

// Reads `file` (none when missing) and puts its arguments before `args`, leaving out those the
// command line gives itself and those that do not apply to `program` or to a headless run; the
// keys and colours it keeps go to `kept`. Throws OptionsFileError.
std::vector<std::string> withOptionsFile(const std::string& program, const std::string& file,
                                         const std::vector<std::string>& args, KeptSettings* kept = nullptr);

// The line that keeps `keys` ("keys up down left right enter"); "" when a key has no name a
// key script knows.
std::string keysLine(const std::array<std::string, 5>& keys);
// `text` with its keys line (the last one, when several) replaced by `line`, or `line` added.
std::string withKeysLine(const std::string& text, const std::string& line);
// Keeps `keys` in `file`, creating it and its folder when missing, replacing the file whole or not
// at all; every other line stays. "" when kept, else what went wrong.
std::string keepKeysInFile(const std::string& file, const std::array<std::string, 5>& keys);

}  // namespace app
