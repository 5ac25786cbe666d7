#pragma once
// Seeding a data folder from a folder of defaults.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Copies every regular file of `defaults` that `folder` lacks into `folder`; files already there
// (edited pictures, the records) are never overwritten. Returns the names copied. Throws
// std::filesystem::filesystem_error when a folder cannot be read or a file cannot be copied.
std::vector<std::string> seedMissingFiles(const std::filesystem::path& defaults, const std::filesystem::path& folder);

}  // namespace app
