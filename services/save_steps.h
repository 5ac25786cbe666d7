#pragma once
// What a save and the recovery of an interrupted save both do: sync a folder, hash a file, and
// write and read the marker that names the files of a save in progress.
#include <optional>
#include <string>
#include <vector>

#include "services/content_hash.h"
#include "services/file_system.h"

namespace svc::save {

inline constexpr const char* kMarkerSuffix = ".pair";

// The folder that holds `path` ("." for a plain name).
std::string folderOf(const std::string& path);

// Syncs the folder, so that the names changed in it are on disk: 0, or the errno of the failure.
// A folder that cannot be opened, or whose file system has no sync for folders, cannot be synced
// and counts as done.
int syncFolder(FileSystem& fs, const std::string& folder);

// The hash of a regular file's bytes; nothing when it is missing, a link, not regular or unreadable.
std::optional<ContentHash> hashOfFile(FileSystem& fs, const std::string& path);

// One file of a save as its marker names it: where it is written, where it goes, what it holds.
struct MarkedFile {
    std::string temporary;
    std::string destination;
    ContentHash content;
};

std::string markerText(const std::vector<MarkedFile>& files);
// The files of a marker; nothing when the text is not a whole marker of ours.
std::optional<std::vector<MarkedFile>> parseMarker(const std::string& text);
// Whether the text begins as a marker of ours does (a marker cut short included).
bool looksLikeMarker(const std::string& text);
// Whether the text is a marker cut short before its header was whole (an empty file included).
bool beginsAMarker(const std::string& text);

// Makes way for a new file at `path`, the temporary name of a save: whatever stands there goes, a
// link without being followed; an empty folder is removed and a folder with files in it is
// renamed to PATH.in-the-way (or PATH.in-the-way.2 and on), so that nothing in it is lost. 0 when
// the name is free, else the errno of the failure.
int clearTemporaryName(FileSystem& fs, const std::string& path);

// Reads a small regular file whole, not through a link; nothing when it cannot be read or is larger than `limit`.
std::optional<std::string> readSmallFile(FileSystem& fs, const std::string& path, size_t limit);

}  // namespace svc::save
