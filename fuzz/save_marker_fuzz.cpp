// Any bytes as the marker of an interrupted save, found by the next start in a data folder: it may
// finish or undo a save of the folder's data files, never touch anything outside the folder or any
// other file in it, and what it reports is short and printable.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/folder_files.h"
#include "fuzz/scratch_folder.h"
#include "services/file_system.h"
#include "services/safe_save.h"
#include "services/save_steps.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kOutside = "../victim";  // beside the data folder, the working folder
const std::string kOwn = "notes.txt";      // in it, but no data file

std::string contentOf(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const stdfs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzkit::enterScratchFolder();
    stdfs::create_directory("data");
    stdfs::current_path("data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string marker(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    for (const auto& entry : stdfs::directory_iterator(".", ec)) stdfs::remove_all(entry.path(), ec);
    put(kOutside, "outside\n");
    put(kOwn, "own\n");
    put("redking.fac", "1\r\n");
    put("redking.fac.tmp", "2\r\n");
    put("redking.msk", "3\r\n");
    put("redking.msk.tmp", "4\r\n");
    put("redking.fac.pair", marker);

    svc::FileSystem fs;
    const std::vector<std::string> problems = svc::completeInterruptedSaves(fs, ".", app::dataFolderFileNames());

    if (contentOf(kOutside) != "outside\n" || contentOf(kOwn) != "own\n") std::abort();
    for (const std::string& line : problems) {
        if (line.size() > 400) std::abort();
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
    }
    // Only the data files and their temporary files may have gone or changed; no new name appears.
    for (const auto& entry : stdfs::directory_iterator(".", ec)) {
        const std::string name = entry.path().filename().string();
        if (name != kOwn && name != "redking.fac" && name != "redking.msk" && name != "redking.fac.tmp" &&
            name != "redking.msk.tmp" && name != "redking.fac.pair")
            std::abort();
    }
    // What a marker says is what it reads back as, once written again.
    if (const auto files = svc::save::parseMarker(marker)) {
        const auto again = svc::save::parseMarker(svc::save::markerText(*files));
        if (!again || again->size() != files->size()) std::abort();
        for (size_t i = 0; i < files->size(); ++i)
            if ((*again)[i].temporary != (*files)[i].temporary || (*again)[i].destination != (*files)[i].destination ||
                !((*again)[i].content == (*files)[i].content))
                std::abort();
    }
    return 0;
}
