#pragma once
// A file layer for tests that makes one chosen file call fail, and counts the calls of each kind.
#include <cerrno>
#include <map>
#include <string>

#include "services/file_system.h"

namespace rftest {

class FaultyFileSystem : public svc::FileSystem {
public:
    enum class Call { Open, Write, Sync, Close, Chmod, Truncate, Rename, Unlink };

    // The `nth` call (from 1) of kind `call` fails with `error` and does nothing.
    void failAt(Call call, int nth, int error) {
        failing_ = call;
        nth_ = nth;
        error_ = error;
    }
    // Every open of `path` (as the call names it) fails with `error`.
    void failOpensOf(std::string path, int error) {
        failingPath_ = std::move(path);
        pathError_ = error;
    }
    int count(Call call) const {
        auto it = counts_.find(call);
        return it == counts_.end() ? 0 : it->second;
    }
    bool failed() const { return failedOnce_; }

    int open(const char* path, int flags, mode_t mode) override {
        if (!failingPath_.empty() && failingPath_ == path) {
            failedOnce_ = true;
            errno = pathError_;
            return -1;
        }
        return fails(Call::Open) ? -1 : svc::FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return fails(Call::Write) ? -1 : svc::FileSystem::write(fd, data, size);
    }
    int fsync(int fd) override { return fails(Call::Sync) ? -1 : svc::FileSystem::fsync(fd); }
    int close(int fd) override {
        // The descriptor is closed even when the call reports a failure, as the system does.
        const bool fail = fails(Call::Close);
        const int r = svc::FileSystem::close(fd);
        if (fail) errno = error_;
        return fail ? -1 : r;
    }
    int fchmod(int fd, mode_t mode) override { return fails(Call::Chmod) ? -1 : svc::FileSystem::fchmod(fd, mode); }
    int ftruncate(int fd, off_t length) override {
        return fails(Call::Truncate) ? -1 : svc::FileSystem::ftruncate(fd, length);
    }
    int rename(const char* from, const char* to) override {
        return fails(Call::Rename) ? -1 : svc::FileSystem::rename(from, to);
    }
    int unlink(const char* path) override { return fails(Call::Unlink) ? -1 : svc::FileSystem::unlink(path); }

    static const char* name(Call call) {
        switch (call) {
            case Call::Open: return "open";
            case Call::Write: return "write";
            case Call::Sync: return "sync";
            case Call::Close: return "close";
            case Call::Chmod: return "chmod";
            case Call::Truncate: return "truncate";
            case Call::Rename: return "rename";
            case Call::Unlink: return "unlink";
        }
        return "?";
    }

private:
    std::map<Call, int> counts_;
    Call failing_ = Call::Open;
    int nth_ = 0;
    int error_ = EIO;
    bool failedOnce_ = false;
    std::string failingPath_;
    int pathError_ = EIO;

    bool fails(Call call) {
        const int n = ++counts_[call];
        // Equality makes the failure happen once: with nth 2, the second call fails and the third
        // goes through again, so a retry can succeed.
        if (call != failing_ || n != nth_) return false;
        failedOnce_ = true;
        errno = error_;
        return true;
    }
};

}  // namespace rftest
