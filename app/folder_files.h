#pragma once
// The files a data folder holds for the programs.
#include <string>
#include <vector>

namespace app {

// Every file of a data folder that the programs read or write: the catalogue's data files and
// records.sav.
const std::vector<std::string>& dataFolderFileNames();

}  // namespace app
