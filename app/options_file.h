#pragma once
// The player's options file, $XDG_CONFIG_HOME/rumblefort/options (by default
// ~/.config/rumblefort/options): one option a line, named as on the command line without the
// dashes and followed by its value ("scale 4", "aspect square", "crt yes"); blank lines and lines
// starting with # are skipped. The programs only read it. Options given on the command line win.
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

// Where the options file is; nullopt without an absolute $XDG_CONFIG_HOME or a home folder.
std::optional<std::string> optionsFilePath(const Surroundings& surroundings);

// The command-line arguments of `text`, the options file `file` holds ("--scale=4", "--crt=yes");
// each line checked as parseOptions would. Throws OptionsFileError.
std::vector<std::string> optionsFileArguments(const std::string& text, const std::string& file);

// Reads `file` (none when missing) and puts its arguments before `args`, leaving out those the
// command line gives itself and those that do not apply to `program` or to a headless run.
// Throws OptionsFileError.
std::vector<std::string> withOptionsFile(const std::string& program, const std::string& file,
                                         const std::vector<std::string>& args);

}  // namespace app
