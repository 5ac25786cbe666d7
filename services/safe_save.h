#pragma once
// Saving files so that neither a failure nor a crash leaves a damaged one, and so that the files of
// one save are either all old or all new.
//
// Each file is written in full to NAME.tmp beside it and synced; only then is it renamed over NAME
// and the folder synced. Whatever stands under NAME.tmp goes first (a folder there is removed when
// empty, else moved aside as NAME.tmp.in-the-way). A file that is a symbolic link is written through to the link's
// target, in the target's folder, when that lies in the link's own folder or below it (a link that leads out is
// refused); an existing file keeps its permission bits. When a save holds several files, a marker file (the first NAME
// with ".pair" added) names them all, by their bare names, between the first rename and the last (none is written when
// a file is a link or in another folder); completeInterruptedSaves, run at the start of either program, finishes or
// undoes a save that was cut short there.
#include <functional>
#include <string>
#include <vector>

#include "services/errors.h"
#include "services/file_system.h"
#include "services/files.h"

namespace svc {

// One file of a save, written on `channel` by the caller.
struct SaveFile {
    std::string name;
    int channel = 1;
    // When not empty, an existing NAME is not replaced but renamed to this name (in the same
    // folder), replacing any file of that name, just before the new file takes its place.
    std::string setAsideAs = {};
    // How many earlier set-aside files are kept: NAME.1 (the latest) to NAME.N of `setAsideAs`.
    // The new file never takes the mode of the file set aside.
    int earlierSetAside = 0;
};

// Opens each file's channel for writing, calls `write` (which writes every file through its
// channel) and puts the files in place. `step` is called after each opening, each completed
// file and each rename (a setting aside included). Throws SaveError naming the file and what
// the files hold now; every temporary file is removed unless the next start needs it to finish
// the save.
void safeSave(FileSystem& fs, FileChannels& channels, const std::vector<SaveFile>& files,
              const std::function<void()>& write, const std::function<void()>& step);

// The temporary file a save of the file at `path` writes first.
std::string temporaryFileName(const std::string& path);

// Finishes the saves that the markers in `folder` tell of: when every file of the save is complete,
// the renames are done; otherwise the temporary files are removed and the old files stay. A marker
// acts only on `dataFiles` (bare names) and their temporary files in its own folder, neither a link:
// one that names anything else is ignored and reported, and nothing is renamed or removed for it.
// What a save cut short before its marker leaves goes as well: a data file's temporary file that
// no marker names (an empty folder of that name too), and a marker of a data file cut short before
// its header was whole. Returns one
// line for each problem met ("MARKER: ..."); a marker it cannot finish is left for next time.
std::vector<std::string> completeInterruptedSaves(FileSystem& fs, const std::string& folder,
                                                  const std::vector<std::string>& dataFiles);

}  // namespace svc
