// Any bytes as a data file of numbers, read through the file channels until they refuse.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch_folder.h"
#include "services/errors.h"
#include "services/files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzkit::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::writeInput("input.fac", data, size);
    svc::FileChannels files;
    files.open("input.fac", svc::FileMode::Read, 1);
    // Every number takes at least one byte of the file, so the reader must refuse by then.
    for (size_t read = 0;; ++read) {
        if (read > size) std::abort();
        try {
            const float value = files.readNumber(1);
            (void)std::isfinite(value);
        } catch (const svc::ServiceError&) {
            break;
        }
    }
    files.close(1);
    return 0;
}
