#pragma once
// A 64-bit FNV-1a hash of a file's bytes: how a save tells later that a file it wrote is complete.
#include <cstddef>
#include <cstdint>

namespace svc {

struct ContentHash {
    uint64_t bytes = 0;
    uint64_t value = 14695981039346656037ull;
    void add(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            value ^= static_cast<unsigned char>(data[i]);
            value *= 1099511628211ull;
        }
        bytes += size;
    }
    bool operator==(const ContentHash&) const = default;
};

}  // namespace svc
