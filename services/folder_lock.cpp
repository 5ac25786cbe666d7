/*
 * Takes a flock on the working directory in the constructor and gives it up in the destructor.
 */
#include "services/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace svc {

FolderLock::FolderLock(FileSystem& fs, LockKind kind) : fs_(fs) {
    fd_ = fs_.open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const int operation = kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH;
    int r;
    // A signal can interrupt the wait with EINTR, which is no refusal, so the call is repeated.
    do r = fs_.flock(fd_, operation);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        fs_.close(fd_);
        fd_ = -1;
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) fs_.close(fd_);  // closing the file releases the lock
}

}  // namespace svc
