#include "app/seed_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace app {
namespace fs = std::filesystem;
namespace {

std::string reason(int error) { return std::strerror(error); }

// The bytes of `from`, or SeedError.
std::string readAll(const fs::path& from) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw SeedError(from.string() + ": cannot be read: " + reason(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw SeedError(from.string() + ": cannot be read");
    return bytes;
}

// Writes `bytes` to `temporary`, a new file, and syncs it; false with errno set when that fails.
// Whatever stands under the name (a leftover, or a link put there to lead the copy elsewhere) goes
// first, without following it.
bool writeSynced(const fs::path& temporary, const std::string& bytes) {
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            errno = e;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    return ::close(fd) == 0;
}

void copyInto(const fs::path& from, const fs::path& to) {
    const std::string bytes = readAll(from);
    const fs::path temporary = to.string() + ".seed.tmp";
    if (!writeSynced(temporary, bytes) || std::rename(temporary.c_str(), to.c_str()) != 0) {
        const int e = errno;
        std::remove(temporary.c_str());
        throw SeedError(to.string() + ": cannot be written: " + reason(e));
    }
}

// The data folder's lock (flock on the folder itself, as every save of the programs takes it),
// held while it lives: of programs starting at once on a new folder one copies at a time, so
// none removes another's temporary copy or copies over a file another has just put in place.
class SeedLock {
public:
    explicit SeedLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        int r;
        do r = ::flock(fd_, LOCK_EX);
        while (r != 0 && errno == EINTR);
    }
    ~SeedLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SeedLock(const SeedLock&) = delete;
    SeedLock& operator=(const SeedLock&) = delete;

private:
    int fd_;
};

}  // namespace

std::vector<std::string> seedMissingFiles(const fs::path& defaults, const fs::path& target) {
    const SeedLock lock(target);
    std::vector<fs::path> sources;
    std::error_code ec;
    for (fs::directory_iterator it(defaults, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) sources.push_back(it->path());
    if (ec) throw SeedError(defaults.string() + ": cannot be read: " + ec.message());
    std::sort(sources.begin(), sources.end());

    std::vector<std::string> copied;
    for (const fs::path& source : sources) {
        const fs::path destination = target / source.filename();
        // Anything already there (a file, an edited picture, even a broken link) is the player's.
        if (fs::symlink_status(destination, ec).type() != fs::file_type::not_found) continue;
        copyInto(source, destination);
        copied.push_back(source.filename().string());
    }
    return copied;
}

}  // namespace app
