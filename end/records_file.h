#pragma once
// records.sav: the 39 entries of the records table, one number a line, CR LF.
#include <optional>
#include <string>

#include "assets/data_files.h"
#include "core/game_state.h"
#include "core/records_table.h"

namespace rf {

inline constexpr const char* kRecordsFile = datafiles::kRecordsFile;

// Reads the 39 entries of records.sav into `into`; false (every channel closed, `problem` set)
// when it cannot.
bool readRecords(Game& g, RecordsTable& into, std::string& problem);

// What records.sav holds now, read at no cost to the clock; nothing (and `problem` set) when it
// cannot be read.
std::optional<RecordsTable> recordsNow(Game& g, std::string* problem = nullptr);

// Adds this game's part of the table (what it added since the file was last read or written) to
// what records.sav holds now, under the data folder's lock, and saves that; the table is then the
// file's. Unreadable now, the file gets the table as it stands.
void saveRecords(Game& g);

}  // namespace rf
