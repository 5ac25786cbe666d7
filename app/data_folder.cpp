/*
 * Finds the folder to work in and, unless it is the working folder with its own files, makes it
 * ready. chooseDataFolder only decides, from the option, the Surroundings and what the working
 * folder holds. prepareDataFolder calls it and then creates, checks and fills the folder in that
 * order, since each step relies on the one before. What can go wrong with the folder is thrown as
 * DataFolderError with its path in the message.
 */
#include "app/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/seed_files.h"
#include "assets/data_files.h"
#include "services/quoted_text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// A variable that is set but empty counts as unset, so the next choice in line is tried.
std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> passwordHome() {
    const passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_dir || !*pw->pw_dir) return std::nullopt;
    return std::string(pw->pw_dir);
}

DataFolderError problem(const fs::path& folder, const std::string& what) {
    return DataFolderError("data folder " + svc::quotedInput(folder.string(), svc::kLongestPathEcho) + ": " + what);
}

}  // namespace

// Failures are not reported here: a path that cannot be read stays empty, and findDefaults treats
// an empty program path as having no defaults.
Surroundings currentSurroundings() {
    Surroundings s;
    std::error_code ec;
    s.workingDir = fs::current_path(ec);
    s.xdgDataHome = environment("XDG_DATA_HOME");
    s.xdgConfigHome = environment("XDG_CONFIG_HOME");
    s.home = environment("HOME");
    if (!s.home) s.home = passwordHome();
    s.programFile = fs::read_symlink("/proc/self/exe", ec);
    return s;
}

const std::vector<std::string>& pieceFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int side = 1; side <= 2; ++side)
            for (const datafiles::KindFiles& k : datafiles::kKinds) {
                v.push_back(datafiles::pictureFile(side, k.kind));
                v.push_back(datafiles::maskFile(side, k.kind));
            }
        return v;
    }();
    return names;
}

// symlink_status does not follow links, so a link whose target is gone still counts as present.
bool holdsPieceFiles(const fs::path& folder) {
    // Whatever stands under the name counts (a link, even a pipe): the game reports what is wrong
    // with it, in this folder, rather than going elsewhere.
    std::error_code ec;
    for (const std::string& name : pieceFileNames())
        if (fs::symlink_status(folder / name, ec).type() == fs::file_type::not_found) return false;
    return true;
}

bool holdsAnyDataFile(const fs::path& folder) {
    std::error_code ec;
    for (const std::string& name : dataFolderFileNames())
        if (fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found) return true;
    return false;
}

// Two steps up from the program lead past its folder: /usr/bin/rumblefort gives /usr, so
// /usr/share/games/rumblefort is tried first and /usr/data second.
std::optional<fs::path> findDefaults(const fs::path& programFile) {
    if (programFile.empty()) return std::nullopt;
    const fs::path prefix = programFile.parent_path().parent_path();
    for (const fs::path& candidate : {prefix / "share" / "games" / "rumblefort", prefix / "data"})
        if (holdsPieceFiles(candidate)) return candidate;
    return std::nullopt;
}

DataFolderChoice chooseDataFolder(const std::optional<std::string>& dataOption, const Surroundings& s) {
    // Joining with an absolute path replaces the left side, so "/srv/d" stays as it is while "d"
    // lands under the working folder.
    if (dataOption) return {fs::absolute(s.workingDir / *dataOption).lexically_normal(), false};
    if (holdsAnyDataFile(s.workingDir)) return {s.workingDir, true};
    // The XDG rule: a relative $XDG_DATA_HOME is ignored.
    if (s.xdgDataHome && fs::path(*s.xdgDataHome).is_absolute())
        return {fs::path(*s.xdgDataHome) / "rumblefort", false};
    if (!s.home)
        throw DataFolderError("no home folder is known ($HOME is not set); name a data folder with --data DIR");
    return {fs::path(*s.home) / ".local" / "share" / "rumblefort", false};
}

fs::path prepareDataFolder(const std::optional<std::string>& dataOption, const Surroundings& s) {
    const DataFolderChoice choice = chooseDataFolder(dataOption, s);
    // Returns before any creating, permission check or copying, which leaves the working folder
    // untouched.
    if (choice.asFound) return choice.folder;
    const fs::path& folder = choice.folder;

    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // Tested before ec, because a missing folder may set ec too and would then be refused instead
    // of created.
    if (status.type() == fs::file_type::not_found) {
        // A false result without an error means the folder already exists, for example made in the
        // meantime, so both are tested.
        if (!fs::create_directories(folder, ec) && ec) throw problem(folder, "cannot be created: " + ec.message());
    } else if (ec) {
        throw problem(folder, ec.message());
    } else if (status.type() != fs::file_type::directory) {
        throw problem(folder, "is not a folder");
    }
    // Adding a file to a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw problem(folder, std::string("cannot be written: ") + std::strerror(errno));

    const std::optional<fs::path> defaults = findDefaults(s.programFile);
    if (defaults) {
        try {
            seedMissingFiles(*defaults, folder);
        } catch (const SeedError& e) {
            throw problem(folder, std::string("the default data files could not be copied: ") + e.what());
        }
    } else if (!holdsPieceFiles(folder)) {
        // Having no defaults is an error only when the folder lacks piece files; a complete folder
        // works without them.
        throw problem(folder, "lacks the piece files, and no default data files were found beside the program (" +
                                  s.programFile.parent_path().parent_path().string() + "/share/games/rumblefort)");
    }
    return folder;
}

}  // namespace app
