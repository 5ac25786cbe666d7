#pragma once
// records.sav: 39 numbers, one a line, CR LF.
#include "core/game_state.h"

namespace rf {

inline constexpr const char* kRecordsFile = "records.sav";
inline constexpr int kRecordCount = 39;

void saveRecords(Game& g);

}  // namespace rf
