#include "app/seed_files.h"

#include <algorithm>

namespace app {

std::vector<std::string> seedMissingFiles(const std::filesystem::path& defaults, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> copied;
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(defaults)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = folder / entry.path().filename();
        // symlink_status: a dangling link in the folder is something there, not a file to replace
        if (fs::exists(fs::symlink_status(target))) continue;
        fs::copy_file(entry.path(), target, fs::copy_options::skip_existing);
        copied.push_back(entry.path().filename().string());
    }
    std::sort(copied.begin(), copied.end());
    return copied;
}

}  // namespace app
