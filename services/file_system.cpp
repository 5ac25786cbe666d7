// The real file calls.
#include "services/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace svc {

// The leading :: picks the system's function; without it the name would find the member itself and
// the call would recurse.
int FileSystem::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// A short count or EINTR goes straight back to the caller; the loops that carry on after one are
// in FileChannels::nextChar and flush.
ssize_t FileSystem::read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t FileSystem::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileSystem::fsync(int fd) { return ::fsync(fd); }
int FileSystem::close(int fd) { return ::close(fd); }
int FileSystem::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileSystem::rename(const char* from, const char* to) { return std::rename(from, to); }
int FileSystem::unlink(const char* path) { return ::unlink(path); }
int FileSystem::rmdir(const char* path) { return ::rmdir(path); }
// Waits while another holder conflicts, unless operation includes LOCK_NB.
int FileSystem::flock(int fd, int operation) { return ::flock(fd, operation); }

}  // namespace svc
