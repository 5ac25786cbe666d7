// One save of one or more files: temporary files, syncs, renames, and the marker between them.
#include "services/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "services/save_steps.h"

namespace svc {

namespace {

namespace stdfs = std::filesystem;

std::string reason(int err) { return std::strerror(err); }

// One file of the save while it runs.
struct Target {
    const SaveFile* file = nullptr;
    std::string destination;   // the name, or where its chain of links ends
    std::string temporary;     // empty when the file is written in place
    bool existed = false;      // a file was at the destination before the save
    bool tempCreated = false;  // the temporary file is ours to remove
    bool handedOver = false;   // the channel owns fd
    int fd = -1;
    ContentHash written;
};

// Whether `path` lies in `folder` or below it, every link on the way followed.
bool staysIn(const stdfs::path& folder, const stdfs::path& path) {
    std::error_code ec;
    const stdfs::path root = stdfs::canonical(folder, ec);
    if (ec) return false;
    // Made absolute first: a relative path to nothing yet stays relative in weakly_canonical.
    const stdfs::path absolute = stdfs::absolute(path, ec);
    if (ec) return false;
    const stdfs::path end = stdfs::weakly_canonical(absolute, ec);
    if (ec) return false;
    const stdfs::path inside = end.lexically_relative(root);
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

// A symbolic link is saved through: the content goes where its chain of links ends, which need
// not exist yet. A link that leads out of the file's own folder is refused: a folder of files
// from elsewhere must not make a save write over a file outside it.
std::string destinationOf(const std::string& name) {
    constexpr int kMostLinks = 40;  // as the system allows in a path
    stdfs::path path = name;
    for (int links = 0;; ++links) {
        std::error_code ec;
        if (!stdfs::is_symlink(stdfs::symlink_status(path, ec))) break;
        if (links == kMostLinks) throw SaveError(name, "could not be written: " + reason(ELOOP), SaveOutcome::OldKept);
        const stdfs::path target = stdfs::read_symlink(path, ec);
        if (ec) throw SaveError(name, "could not be written: " + ec.message(), SaveOutcome::OldKept);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    if (path != stdfs::path(name) && !staysIn(save::folderOf(name), path))
        throw SaveError(name, "not written: it is a link that leads out of its folder", SaveOutcome::OldKept);
    return path.string();
}

// The marker names its files by their bare names in its own folder, which is all the next start
// accepts: it is written only when no file of the save has a folder in its name or is a link.
bool markable(const Target& t) { return t.destination == t.file->name && t.destination.find('/') == std::string::npos; }

class Save {
public:
    Save(FileSystem& fs, FileChannels& channels, const std::vector<SaveFile>& files, const std::function<void()>& step)
        : fs_(fs), channels_(channels), step_(step) {
        for (const SaveFile& f : files) {
            targets_.emplace_back();
            targets_.back().file = &f;
        }
    }
    ~Save() { discard(); }

    void run(const std::function<void()>& write) {
        for (Target& t : targets_) {
            open(t);
            step_();
        }
        // Written in place: emptied only once every file of the save could be opened.
        for (Target& t : targets_)
            if (t.temporary.empty()) {
                if (fs_.ftruncate(t.fd, 0) != 0) fail(t, "could not be written: " + reason(errno));
                touchedInPlace_ = true;
            }
        for (Target& t : targets_) {
            channels_.openWriting(t.file->name, t.fd, t.file->channel);
            t.fd = -1;
            t.handedOver = true;
        }
        write();
        for (Target& t : targets_) {
            t.handedOver = false;  // the channel is closed by close, whatever it throws
            t.written = channels_.close(t.file->channel);
            step_();
        }
        putInPlace();
    }

    // What a failure before any rename leaves: the old files, or damage done in place.
    [[noreturn]] void fail(const Target& t, const std::string& problem) {
        throw SaveError(t.file->name, problem, touchedInPlace_ ? SaveOutcome::Mixed : SaveOutcome::OldKept);
    }
    SaveOutcome outcomeBeforeRenames() const { return touchedInPlace_ ? SaveOutcome::Mixed : SaveOutcome::OldKept; }

private:
    FileSystem& fs_;
    FileChannels& channels_;
    const std::function<void()>& step_;
    std::vector<Target> targets_;
    std::string marker_;  // the marker file while it exists
    bool touchedInPlace_ = false;
    bool keepTemporaries_ = false;  // the next start needs them

    void open(Target& t) {
        const std::string& name = t.file->name;
        t.destination = destinationOf(name);
        struct stat st {};
        if (::stat(t.destination.c_str(), &st) == 0) {
            // A pipe, a device or a folder is never replaced by a save.
            if (!S_ISREG(st.st_mode)) fail(t, "not a regular file");
            t.existed = true;
        } else if (errno != ENOENT) {
            fail(t, "could not be written: " + reason(errno));
        }
        t.temporary = temporaryFileName(t.destination);
        // A leftover of an earlier save goes, and a folder under the name is cleared out of the way.
        const int leftover = save::clearTemporaryName(fs_, t.temporary);
        t.fd = fs_.open(t.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (t.fd >= 0) {
            t.tempCreated = true;
            // A file set aside was unusable: the new one starts with the usual mode, not its own.
            if (t.existed && t.file->setAsideAs.empty() && fs_.fchmod(t.fd, st.st_mode & 07777) != 0)
                fail(t, "could not be written: " + reason(errno));
            return;
        }
        const int err = errno == EEXIST && leftover != ENOENT && leftover != 0 ? leftover : errno;
        // A folder that takes no new files: a file that is itself writable is written in place.
        if (t.existed && (err == EACCES || err == EPERM || err == EROFS)) {
            t.fd = fs_.open(t.destination.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat opened {};
            if (t.fd >= 0 && fs_.fstat(t.fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
                t.temporary.clear();
                return;
            }
            if (t.fd >= 0) fs_.close(t.fd);
            t.fd = -1;
        }
        fail(t, "could not be written: " + reason(err));
    }

    std::vector<Target*> renamed() {
        std::vector<Target*> list;
        for (Target& t : targets_)
            if (!t.temporary.empty()) list.push_back(&t);
        return list;
    }

    // Written when more than one file is renamed; without it (it could not be written) the save
    // goes on, as safe as a save of single files.
    void writeMarker(const std::vector<Target*>& list) {
        std::vector<save::MarkedFile> files;
        for (const Target* t : list) files.push_back({t->temporary, t->destination, t->written});
        const std::string text = save::markerText(files);
        for (const Target* t : list)
            if (!markable(*t)) return;
        const std::string name = list.front()->file->name + save::kMarkerSuffix;
        // Whatever stands under the marker's name (a link included) goes; the marker is new.
        fs_.unlink(name.c_str());
        const int fd = fs_.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return;
        marker_ = name;
        bool ok = fs_.write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fs_.fsync(fd) == 0;
        ok = fs_.close(fd) == 0 && ok;
        ok = ok && save::syncFolder(fs_, save::folderOf(name)) == 0;
        if (!ok) removeMarker();
    }

    // Moves each earlier set-aside file one number on (ASIDE to ASIDE.1, ASIDE.1 to ASIDE.2, ...),
    // the one numbered `kept` making way; whatever is missing is skipped.
    void keepEarlier(const std::string& aside, int kept) {
        const auto numbered = [&](int n) { return n == 0 ? aside : aside + "." + std::to_string(n); };
        for (int n = kept - 1; n >= 0; --n) {
            struct stat st {};
            if (::lstat(numbered(n).c_str(), &st) == 0) fs_.rename(numbered(n).c_str(), numbered(n + 1).c_str());
        }
    }

    // The temporary file is gone and the file holds what this save wrote: the start of another
    // program finished this save from its marker (where the folder lock does not hold, as on some
    // network file systems).
    bool completedElsewhere(const Target& t) {
        const int err = errno;
        const bool done = err == ENOENT && !marker_.empty() && save::hashOfFile(fs_, t.destination) == t.written;
        errno = err;
        return done;
    }

    void removeMarker() {
        if (!marker_.empty()) fs_.unlink(marker_.c_str());
        marker_.clear();
    }

    void putInPlace() {
        const std::vector<Target*> list = renamed();
        if (list.size() > 1) writeMarker(list);
        std::set<std::string> folders;
        for (size_t i = 0; i < list.size(); ++i) {
            Target& t = *list[i];
            const std::string& setAside = t.file->setAsideAs;
            std::string aside;
            if (!setAside.empty() && t.existed) {
                aside = (stdfs::path(t.destination).parent_path() / setAside).string();
                keepEarlier(aside, t.file->earlierSetAside);
                if (fs_.rename(t.destination.c_str(), aside.c_str()) != 0)
                    fail(t, "could not be set aside: " + reason(errno));
                step_();
            }
            if (fs_.rename(t.temporary.c_str(), t.destination.c_str()) != 0 && !completedElsewhere(t)) {
                const int err = errno;
                if (!aside.empty()) fs_.rename(aside.c_str(), t.destination.c_str());  // back where it was
                if (i == 0) fail(t, "could not be written: " + reason(err));
                SaveOutcome outcome = SaveOutcome::Mixed;
                if (!marker_.empty()) {
                    keepTemporaries_ = true;
                    marker_.clear();  // it stays for the next start
                    outcome = SaveOutcome::CompletedAtNextStart;
                }
                throw SaveError(t.file->name, "could not be put in place: " + reason(err), outcome);
            }
            t.tempCreated = false;
            folders.insert(save::folderOf(t.destination));
            step_();
        }
        if (!marker_.empty()) {
            // A marker that stays behind is harmless: the next start finds every file in place.
            folders.insert(save::folderOf(marker_));
            fs_.unlink(marker_.c_str());
            marker_.clear();
        }
        for (const std::string& folder : folders)
            if (const int err = save::syncFolder(fs_, folder))
                throw SaveError(list.front()->file->name,
                                "the new file is in place but may not be on disk (its folder could not be synced: " +
                                    reason(err) + ")",
                                SaveOutcome::NotOnDisk);
    }

    // Whatever a failed save leaves open or half-written goes again.
    void discard() noexcept {
        for (Target& t : targets_) {
            if (t.handedOver) channels_.discard(t.file->channel);
            if (t.fd >= 0) fs_.close(t.fd);
            t.fd = -1;
            if (t.tempCreated && !keepTemporaries_) fs_.unlink(t.temporary.c_str());
        }
        if (!keepTemporaries_) removeMarker();
    }
};

}  // namespace

std::string temporaryFileName(const std::string& path) { return path + ".tmp"; }

void safeSave(FileSystem& fs, FileChannels& channels, const std::vector<SaveFile>& files,
              const std::function<void()>& write, const std::function<void()>& step) {
    Save save(fs, channels, files, step);
    try {
        save.run(write);
    } catch (const SaveError&) {
        throw;
    } catch (const ServiceError& e) {
        // A write or sync of a file's channel failed: nothing was renamed yet.
        throw SaveError(e.subject(), e.problem(), save.outcomeBeforeRenames());
    }
}

}  // namespace svc
