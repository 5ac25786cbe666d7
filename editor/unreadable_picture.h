#pragma once
// A picture that is there but cannot be read whole: no permission to read it, not a file, or
// damaged as the game would refuse it (a number missing or unreadable, or too large). The editor
// says so on its free bottom rows and on standard error when it opens the picture, and its save
// keeps the old file as NAME.bad instead of replacing it unseen.
#include <string>

#include "editor/editor_state.h"
#include "services/safe_save.h"

namespace pix {

// Where the save keeps the picture it could not read: "rednite.fac.bad".
std::string unreadableKeptAs(const std::string& picture);
// How many earlier ones stay beside it, as NAME.bad.1 (the latest) to NAME.bad.9.
inline constexpr int kEarlierUnreadableKept = 9;

// Notes `problem` (what the file service said, without the name) of the picture being loaded
// and tells the player; the first problem of a load is the one told.
void noteUnreadablePicture(Editor& ed, const std::string& problem);

// The picture's part of a save: it sets the old file aside while the picture is one not read whole.
svc::SaveFile pictureSaveFile(const Editor& ed, const std::string& picture, int channel);
// After a save: the picture is the editor's own now, and the screen tells where the old one went.
void pictureSaved(Editor& ed);

}  // namespace pix
