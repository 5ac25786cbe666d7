#pragma once
// The lock of a data folder: every program that changes the folder's files holds it exclusively
// while it does (a save, the completion of an interrupted one, the records merged); a program that
// reads files that belong together (a picture and its mask) holds it shared.
#include "services/file_system.h"

namespace svc {

enum class LockKind { Shared, Exclusive };

// Holds the lock (flock on the working folder itself, so that no lock file is left in it and none
// can be put there as a link) while it lives, waiting as long as another program holds it. A folder
// that cannot be opened for reading holds nothing.
class FolderLock {
public:
    FolderLock(FileSystem& fs, LockKind kind);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    FileSystem& fs_;
    int fd_ = -1;
};

}  // namespace svc
