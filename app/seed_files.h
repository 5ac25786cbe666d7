#pragma once
// Filling a data folder from a folder of defaults: every file the target lacks is copied, nothing
// there is ever replaced. Used for the player's own data folder and for the browser's storage.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A copy that failed; what() names the file and the reason.
class SeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies each regular file of `defaults` that is missing in `target` (an existing folder). Each
// copy is written in full under a temporary name, flushed to disk and only then renamed into
// place, so a crash or a full disk never leaves a half-copied data file. Returns the names copied.
std::vector<std::string> seedMissingFiles(const std::filesystem::path& defaults, const std::filesystem::path& target);

}  // namespace app
