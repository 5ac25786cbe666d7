/*
 * Collects the names on the first call, the catalogue's files first and the records file last, and
 * shares that list afterwards.
 */
#include "app/folder_files.h"

#include "assets/data_files.h"

namespace app {

const std::vector<std::string>& dataFolderFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const datafiles::DataFile& f : datafiles::allDataFiles()) v.push_back(f.name);
        v.push_back(datafiles::kRecordsFile);
        return v;
    }();
    return names;
}

}  // namespace app
