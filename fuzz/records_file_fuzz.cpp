// Any bytes as records.sav, loaded as the game loads it at start-up. Whatever the input, the game
// must go on with 39 records that the file on disk gives back, or end with the unusable-drive screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "end/records_file.h"
#include "end/records_load.h"
#include "fuzz/scratch_folder.h"
#include "services/errors.h"
#include "services/headless/headless_backend.h"
#include "services/services.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzkit::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::remove("records.bad");
    fuzzkit::writeInput(rf::kRecordsFile, data, size);
    svc::HeadlessBackend backend({}, ".", 12 * 3600.0);
    svc::Services services(backend);
    auto game = std::make_unique<rf::Game>(services);
    try {
        rf::loadRecords(*game);
    } catch (const svc::ProgramEnd&) {
        return 0;  // the unusable-drive screen, ended by the empty key script
    }
    for (int ch = 1; ch <= svc::FileChannels::kChannels; ++ch)
        if (services.files().isOpen(ch)) std::abort();
    // What the game holds is what records.sav now says.
    svc::FileChannels files;
    files.open(rf::kRecordsFile, svc::FileMode::Read, 1);
    for (int i = 1; i <= rf::records::kEntryCount; ++i) {
        const float value = files.readNumber(1);
        const float held = game->state.recordsTable[i];
        if (!(value == held || (value != value && held != held))) std::abort();
    }
    files.close(1);
    return 0;
}
