#pragma once
// The operating system's file calls that the file services make, behind one interface, so that a
// test can make any one of them fail. Each returns what the system call returns and sets errno.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace svc {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int open(const char* path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fstat(int fd, struct stat* st);
    virtual int fchmod(int fd, mode_t mode);
    virtual int ftruncate(int fd, off_t length);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int rmdir(const char* path);
    virtual int flock(int fd, int operation);
};

}  // namespace svc
