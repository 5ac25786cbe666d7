#pragma once
// Reading the picture files of the start-up (pieces, masks, logo): any failure ends the program
// with a message that names the file and what is wrong with it.
#include <string>

#include "core/game_state.h"

namespace rf {

// Reads the next colour number of `file` (open on `channel`), of which `alreadyRead` numbers out
// of `expected` have been read. A failed read, or a value that does not fit a 16-bit integer once
// rounded, closes every channel and ends the program through Services::fail.
float readPictureNumber(Game& g, int channel, const std::string& file, int alreadyRead, int expected);

// Opens `file` for reading on `channel`; a failure ends the program as above.
void openPictureFile(Game& g, const std::string& file, int channel);

// The fatal message for a picture file: "<file>: <problem>" and where the game must be started.
std::string pictureFailureMessage(const std::string& file, const std::string& problem);

}  // namespace rf
