#include "app/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/capped_file.h"
#include "app/folder_files.h"
#include "services/quoted_text.h"
#include "services/safe_save.h"

namespace app {
namespace fs = std::filesystem;
namespace {

std::string reason(int error) { return std::strerror(error); }

// Device and inode together identify a file, so hard links match, and symbolic links too, as stat
// follows them.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string recordRefusal(const std::string& file, const std::vector<std::string>& scripts,
                          const fs::path& dataFolder) {
    struct stat target {};
    const bool exists = ::stat(file.c_str(), &target) == 0;
    if (exists)
        for (const std::string& script : scripts) {
            struct stat played {};
            if (::stat(script.c_str(), &played) == 0 && sameFile(target, played))
                return "the same file as the script " + svc::quotedInput(script, svc::kLongestPathEcho) +
                       " it would replace";
        }
    if (dataFolder.empty()) return "";
    // A data file by its name in the data folder (there or not yet), or by another name or link.
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(dataFolder, ec);
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a data
    // file not created yet is recognised by its name.
    const fs::path where = fs::weakly_canonical(fs::path(file), ec);
    for (const std::string& name : dataFolderFileNames()) {
        if (!ec && where == folder / name)
            return "a file of the data folder " + svc::quotedInput(dataFolder.string(), svc::kLongestPathEcho);
        struct stat data {};
        if (exists && ::stat((dataFolder / name).c_str(), &data) == 0 && sameFile(target, data))
            return "the same file as " + svc::quotedInput((dataFolder / name).string(), svc::kLongestPathEcho) +
                   " of the data folder";
    }
    return "";
}

RecordFile::RecordFile(const std::string& file) {
    struct stat st {};
    // Only a regular file is replaced: FILE itself is never opened, so a named pipe nobody reads
    // cannot hold the run, and a device or a terminal gets no recording it could not keep.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        problem_ = notRegularKind(st.st_mode) + ": a recording is written only to a regular file";
        return;
    }
    // Through a link, the file the link leads to is replaced, beside it.
    std::error_code ec;
    destination_ = fs::weakly_canonical(fs::path(file), ec).string();
    if (ec) destination_ = file;
    temporary_ = svc::temporaryFileName(destination_);
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        problem_ = errno == EEXIST ? temporary_ + " is in the way (a recording cut short? rename or remove it)"
                                   : "cannot be written: " + reason(errno);
        temporary_.clear();
        return;
    }
    out_ = ::fdopen(fd, "w");
    if (!out_) {
        problem_ = "cannot be written: " + reason(errno);
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

RecordFile::~RecordFile() {
    if (out_) std::fclose(out_);  // finish() was not reached: what was played stays in FILE.tmp
}

std::string RecordFile::finish() {
    std::FILE* out = out_;
    out_ = nullptr;
    // A write that failed during the run (a full disk) leaves the stream's error set: the
    // recording is not whole, whatever the last flush says.
    bool ok = !std::ferror(out);
    int error = 0;  // unknown for a write that failed before
    const auto check = [&](bool done) {
        if (ok && !done) {
            ok = false;
            error = errno;
        }
    };
    check(std::fflush(out) == 0);
    check(!ok || ::fsync(::fileno(out)) == 0);
    check(std::fclose(out) == 0);
    if (!ok) {
        // A recording with keys missing would replay another run: the old FILE stays as it was.
        ::unlink(temporary_.c_str());
        return std::string("could not be written") + (error ? ": " + reason(error) : " whole") + "; " +
               svc::quotedInput(destination_, svc::kLongestPathEcho) + " is as it was";
    }
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0)
        return "could not be put in place: " + reason(errno) + "; what was recorded is in " + temporary_;
    return "";
}

}  // namespace app
