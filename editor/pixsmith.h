#pragma once
// The whole pixsmith program, run on the given services.
#include "services/services.h"

namespace pix {

// Switches to the 320 x 200 mode, asks for piece and set, shows the editing screen with the
// picture and edits it until Enter or Escape. Never returns (ends by endProgram).
[[noreturn]] void runPixsmith(svc::Services& services);
// The same, with the aids of editor/edit_aids.h when `aids`.
[[noreturn]] void runPixsmithWithAids(svc::Services& services, bool aids);

}  // namespace pix
