#pragma once
// A file layer for tests that asks, at chosen file calls, whether another program could take the
// working folder's lock now: what a second window or a second start would find at that moment.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "services/file_system.h"

namespace rftest {

class LockProbe : public svc::FileSystem {
public:
    struct Seen {
        std::string call;  // "rename FROM" or "open PATH"
        bool exclusiveFree = false;
        bool sharedFree = false;
    };
    // Which opens to probe at (renames are always probed).
    std::function<bool(const std::string& path)> probeOpen = [](const std::string&) { return false; };
    std::vector<Seen> seen;

    int open(const char* path, int flags, mode_t mode) override {
        if (probeOpen(path)) probe(std::string("open ") + path);
        return svc::FileSystem::open(path, flags, mode);
    }
    int rename(const char* from, const char* to) override {
        probe(std::string("rename ") + from);
        return svc::FileSystem::rename(from, to);
    }

    // Whether a lock of `operation` on the working folder can be had at once by another holder.
    static bool lockFree(int operation) {
        const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool free = ::flock(fd, operation | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

private:
    void probe(const std::string& call) { seen.push_back({call, lockFree(LOCK_EX), lockFree(LOCK_SH)}); }
};

}  // namespace rftest
