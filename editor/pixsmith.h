#pragma once
// The whole pixsmith program, run on the given services.
#include "services/services.h"

namespace pix {

// Switches to the 320 x 200 mode, asks for piece and set, shows the editing screen with the
// picture and edits it until Enter or Escape. Never returns (ends by endProgram).
[[noreturn]] void runPixsmith(svc::Services& services);

}  // namespace pix
