#pragma once
// Fuzz targets that read files work in a folder of their own, on a RAM disk where there is one:
// every input is written there and read back, thousands of times a second.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzkit {

// Makes a fresh private folder and makes it the working folder; aborts when it cannot. The folder
// goes again, with all in it, when the program exits.
inline void enterScratchFolder() {
    static std::string folder = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/rf-fuzz-XXXXXX");
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) {
        std::perror("fuzz: scratch folder");
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(folder, ec);
    });
}

// Writes `size` bytes as `name` in the working folder; aborts when it cannot.
inline void writeInput(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

}  // namespace fuzzkit
