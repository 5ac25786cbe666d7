// At the start of a program: the saves that were cut short between their first and last rename,
// and the leftovers of saves cut short before that.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "services/quoted_text.h"
#include "services/safe_save.h"
#include "services/save_steps.h"

namespace svc {

namespace {

namespace stdfs = std::filesystem;

constexpr size_t kLargestMarker = 64 * 1024;

std::string inFolder(const std::string& folder, const std::string& name) {
    return (stdfs::path(folder) / name).string();
}

// What stands under `path`, links not followed: 0 when nothing, else the type bits.
mode_t typeAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Why the marker may not be acted on, or "" when every file it names is a data file of its own
// folder, named bare, with its temporary file beside it, and neither is anything but a plain file.
std::string refusal(const std::string& folder, const std::string& markerName,
                    const std::vector<save::MarkedFile>& files, const std::set<std::string>& dataFiles) {
    for (const save::MarkedFile& f : files) {
        if (!dataFiles.count(f.destination)) return "\"" + quotedInput(f.destination) + "\" is not a data file's name";
        if (f.temporary != temporaryFileName(f.destination))
            return "\"" + quotedInput(f.temporary) + "\" is not the temporary file of " + f.destination;
        for (const std::string& name : {f.destination, f.temporary})
            if (const mode_t type = typeAt(inFolder(folder, name)); type != 0 && type != S_IFREG)
                return name + " is not a plain file";
    }
    if (markerName != files.front().destination + save::kMarkerSuffix)
        return "it does not belong to the files it names";
    return "";
}

// The marker's files are all complete: each either waits as its temporary file or is in place.
bool everyFileComplete(FileSystem& fs, const std::string& folder, const std::vector<save::MarkedFile>& files) {
    for (const save::MarkedFile& f : files) {
        const std::optional<ContentHash> waiting = save::hashOfFile(fs, inFolder(folder, f.temporary));
        if (waiting ? *waiting != f.content : save::hashOfFile(fs, inFolder(folder, f.destination)) != f.content)
            return false;
    }
    return true;
}

// Finishes (or undoes) the save of one marker; the problems go to `problems`. False when the
// marker stays for the next start.
bool finishSave(FileSystem& fs, const std::string& folder, const std::string& marker,
                const std::vector<save::MarkedFile>& files, std::vector<std::string>& problems) {
    const bool complete = everyFileComplete(fs, folder, files);
    bool done = true;
    for (const save::MarkedFile& f : files) {
        const std::string temporary = inFolder(folder, f.temporary), destination = inFolder(folder, f.destination);
        if (typeAt(temporary) == 0) continue;
        const bool ok =
            complete ? fs.rename(temporary.c_str(), destination.c_str()) == 0 : fs.unlink(temporary.c_str()) == 0;
        if (!ok) {
            problems.push_back(marker + ": " + f.temporary + " could not be " +
                               (complete ? "put in place" : "removed") + ": " + std::strerror(errno));
            done = false;
        }
    }
    if (!done) return false;
    fs.unlink(marker.c_str());
    if (const int err = save::syncFolder(fs, folder))
        problems.push_back(marker + ": the finished save may not be on disk (" + folder +
                           " could not be synced: " + std::strerror(err) + ")");
    return true;
}

}  // namespace

std::vector<std::string> completeInterruptedSaves(FileSystem& fs, const std::string& folder,
                                                  const std::vector<std::string>& dataFileNames) {
    const std::set<std::string> dataFiles(dataFileNames.begin(), dataFileNames.end());
    std::vector<std::string> problems;
    std::set<std::string> stillMarked;  // temporary files of markers left for the next start
    std::vector<std::string> markers;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const stdfs::path& p = it->path();
        if (p.extension() == save::kMarkerSuffix) markers.push_back(p.filename().string());
    }
    for (const std::string& name : markers) {
        const std::string marker = inFolder(folder, name);
        const bool ours = dataFiles.count(stdfs::path(name).stem().string()) > 0;
        if (typeAt(marker) != S_IFREG) {
            if (ours) problems.push_back(quotedInput(name) + ": ignored: not a plain file");
            continue;
        }
        // Read without following a link, so that a link put in its place reads nothing.
        const std::optional<std::string> text = save::readSmallFile(fs, marker, kLargestMarker);
        if (!text) {
            if (ours) problems.push_back(quotedInput(name) + ": ignored: it cannot be read");
            continue;
        }
        if (!save::looksLikeMarker(*text)) {
            // Cut short before its header was whole: only a save of ours names a file so.
            if (ours && save::beginsAMarker(*text)) fs.unlink(marker.c_str());
            continue;  // otherwise not ours
        }
        const auto files = save::parseMarker(*text);
        if (!files) {
            // Cut short while it was written: no file had been renamed yet, so the old ones stand.
            if (ours)
                fs.unlink(marker.c_str());
            else
                problems.push_back(quotedInput(name) + ": ignored: not the marker of a data file");
            continue;
        }
        if (const std::string why = refusal(folder, name, *files, dataFiles); !why.empty()) {
            problems.push_back(quotedInput(name) + ": ignored, nothing renamed or removed: " + why);
            for (const save::MarkedFile& f : *files) stillMarked.insert(f.temporary);
            continue;
        }
        if (!finishSave(fs, folder, marker, *files, problems))
            for (const save::MarkedFile& f : *files) stillMarked.insert(f.temporary);
    }
    // A data file's temporary file that no marker names is what a save cut short left.
    for (const std::string& name : dataFiles) {
        const std::string temporary = temporaryFileName(name);
        const mode_t type = typeAt(inFolder(folder, temporary));
        if (stillMarked.count(temporary)) continue;
        if (type == S_IFREG || type == S_IFLNK) fs.unlink(inFolder(folder, temporary).c_str());
        // An empty folder under the name would stand in every save's way; one with files in it
        // is left to the save, which moves it aside.
        if (type == S_IFDIR) fs.rmdir(inFolder(folder, temporary).c_str());
    }
    return problems;
}

}  // namespace svc
