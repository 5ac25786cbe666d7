#pragma once
// records.sav: the 39 entries of the records table, one number a line, CR LF.
#include "core/game_state.h"
#include "core/records_table.h"

namespace rf {

inline constexpr const char* kRecordsFile = "records.sav";

void saveRecords(Game& g);

}  // namespace rf
