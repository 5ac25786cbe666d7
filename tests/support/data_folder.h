#pragma once
// A fresh, uniquely named folder holding copies of the data files the build made.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path folderWithDataFiles(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no folder " << pattern;
    const fs::path dir = pattern;
    for (const auto& entry : fs::directory_iterator(RF_DATA_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
    return dir;
}

}  // namespace testsupport
