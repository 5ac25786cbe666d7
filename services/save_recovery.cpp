// At the start of a program: the saves that were cut short between their first and last rename.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "services/safe_save.h"
#include "services/save_steps.h"

namespace svc {

namespace {

namespace stdfs = std::filesystem;

constexpr size_t kLargestMarker = 64 * 1024;

// The marker's files are all complete: each either waits as its temporary file or is in place.
bool everyFileComplete(FileSystem& fs, const std::vector<save::MarkedFile>& files) {
    for (const save::MarkedFile& f : files) {
        const std::optional<ContentHash> waiting = save::hashOfFile(fs, f.temporary);
        if (waiting ? *waiting != f.content : save::hashOfFile(fs, f.destination) != f.content) return false;
    }
    return true;
}

// Finishes (or undoes) the save of one marker; the problems go to `problems`.
void finishSave(FileSystem& fs, const std::string& marker, const std::vector<save::MarkedFile>& files,
                std::vector<std::string>& problems) {
    const bool complete = everyFileComplete(fs, files);
    std::set<std::string> folders{save::folderOf(marker)};
    bool done = true;
    for (const save::MarkedFile& f : files) {
        std::error_code ec;
        if (!stdfs::exists(stdfs::symlink_status(f.temporary, ec))) continue;
        const bool ok =
            complete ? fs.rename(f.temporary.c_str(), f.destination.c_str()) == 0 : fs.unlink(f.temporary.c_str()) == 0;
        if (!ok) {
            problems.push_back(marker + ": " + f.temporary + " could not be " +
                               (complete ? "put in place" : "removed") + ": " + std::strerror(errno));
            done = false;
        }
        folders.insert(save::folderOf(f.destination));
    }
    if (!done) return;  // the marker stays, for the next start to try again
    fs.unlink(marker.c_str());
    for (const std::string& folder : folders)
        if (const int err = save::syncFolder(fs, folder))
            problems.push_back(marker + ": the finished save may not be on disk (" + folder +
                               " could not be synced: " + std::strerror(err) + ")");
}

}  // namespace

std::vector<std::string> completeInterruptedSaves(FileSystem& fs, const std::string& folder) {
    std::vector<std::string> problems;
    std::vector<std::string> markers;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const stdfs::path& p = it->path();
        if (p.extension() == save::kMarkerSuffix && it->is_regular_file(ec)) markers.push_back(p.string());
    }
    for (const std::string& marker : markers) {
        const std::optional<std::string> text = save::readSmallFile(fs, marker, kLargestMarker);
        if (!text || !save::looksLikeMarker(*text)) continue;  // not ours
        if (const auto files = save::parseMarker(*text)) {
            finishSave(fs, marker, *files, problems);
        } else {
            // Cut short while it was written: no file had been renamed yet, so the old ones stand.
            fs.unlink(marker.c_str());
        }
    }
    return problems;
}

}  // namespace svc
