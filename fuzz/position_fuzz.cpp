// Any bytes as a position file: refused with a reason, or a position that reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/position.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = engine::parsePosition(text, &error);
    if (!parsed) {
        // The reason echoes at most a short, printable piece of the input.
        if (error.empty() || error.size() > 200) std::abort();
        for (char c : error)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
        return 0;
    }
    // What it writes, it reads back to the same text.
    const std::string written = engine::formatPosition(*parsed);
    const auto again = engine::parsePosition(written);
    if (!again || engine::formatPosition(*again) != written) std::abort();
    return 0;
}
