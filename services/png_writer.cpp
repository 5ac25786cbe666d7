/*
 * Encodes a palette picture as a PNG in memory, then puts it on disk through a temporary file.
 * writeIndexedPng appends the chunks in the order the format requires, with putChunk framing each
 * one. createFreshFile opens the temporary name, and the rename replaces the target only after
 * writing and closing have succeeded.
 */
#include "services/png_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/errors.h"

namespace svc {
namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG requires: 640 becomes 0, 0, 2, 128.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putU32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, hence the start at typeAt.
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::FILE* createFreshFile(const std::string& path) {
    // An empty folder goes too (a tool links this file alone, without the save's steps).
    if (::unlink(path.c_str()) != 0 && errno == EISDIR) ::rmdir(path.c_str());
    // O_EXCL makes the open fail if the name still exists, so an existing file or link is never
    // written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // close and unlink may change errno, which the caller turns into its message.
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = err;
    }
    return f;
}

void writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const Palette& palette, int transparentIndex) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(width));
    putU32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit, indexed colour, deflate, no filter, no interlace
    putChunk(png, "IHDR", header);

    std::vector<uint8_t> plte;
    for (const Rgb& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
    putChunk(png, "PLTE", plte);
    if (transparentIndex >= 0 && transparentIndex < 256) {
        // One alpha byte per palette entry from 0 up: index 2 gives 255, 255, 0.
        std::vector<uint8_t> alpha(static_cast<size_t>(transparentIndex) + 1, 255);  // entries after it are opaque
        alpha[static_cast<size_t>(transparentIndex)] = 0;
        putChunk(png, "tRNS", alpha);
    }

    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter type none
        // pixels must hold at least width * height bytes, row after row without padding.
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
        raw.insert(raw.end(), row, row + width);
    }
    // This is the worst-case size; compress2 replaces it with the real one, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw ServiceError(path, "could not compress the picture");
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});

    const std::string temp = path + ".tmp";
    FILE* f = createFreshFile(temp);
    if (!f) throw ServiceError(path, std::string("could not be written: ") + std::strerror(errno));
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose flushes buffered bytes, so a full disk may show only here; it runs even after a short
    // write, to release the handle.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::remove(temp.c_str());
        throw ServiceError(path, std::string("could not be written: ") + std::strerror(err));
    }
}

}  // namespace svc
