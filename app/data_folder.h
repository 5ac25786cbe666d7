#pragma once
// Which folder the programs work in. A working folder that holds any of the data files (a piece
// picture, a mask, a kill picture, the logo or records.sav) is used as it is, so that a missing
// file is reported there; otherwise the folder named with --data, or else the player's own data folder
// ($XDG_DATA_HOME/rumblefort, by default ~/.local/share/rumblefort). Those two are created when
// missing and filled with the default data files they lack, which are installed beside the
// program (../share/games/rumblefort next to its bin/), apart from any player's folder.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/folder_files.h"

namespace app {

// The folder cannot be used; what() names it and the reason.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the choice depends on, read from the process by `currentSurroundings`.
struct Surroundings {
    std::filesystem::path workingDir;
    std::optional<std::string> xdgDataHome;      // $XDG_DATA_HOME
    std::optional<std::string> home;             // $HOME, else the password database's home
    std::filesystem::path programFile;           // the running program, links resolved
    std::optional<std::string> xdgConfigHome{};  // $XDG_CONFIG_HOME (the options file)
};
Surroundings currentSurroundings();

struct DataFolderChoice {
    std::filesystem::path folder;
    bool asFound = false;  // the working folder with its data files: used as it is, nothing copied
};

// The 24 piece pictures and masks both programs need; a folder holds them when each name is there.
const std::vector<std::string>& pieceFileNames();
bool holdsPieceFiles(const std::filesystem::path& folder);
// Whether anything stands under the name of one of the files of a data folder (dataFolderFileNames).
bool holdsAnyDataFile(const std::filesystem::path& folder);

// Where the default data files are: ../share/games/rumblefort beside the program's bin/ when installed,
// or the build's data/ folder beside bin/ when run from a build; nullopt when neither holds them.
std::optional<std::filesystem::path> findDefaults(const std::filesystem::path& programFile);

// The folder to use for --data `dataOption` (or none) in `s`, without touching anything.
// Throws DataFolderError when no home folder is known.
DataFolderChoice chooseDataFolder(const std::optional<std::string>& dataOption, const Surroundings& s);

// Chooses the folder and makes it ready: created when missing, checked to be writable, and the
// missing default files copied in (never replacing one). Returns the folder. Throws
// DataFolderError naming the folder and the reason; nothing in it is removed or changed then.
std::filesystem::path prepareDataFolder(const std::optional<std::string>& dataOption, const Surroundings& s);

}  // namespace app
