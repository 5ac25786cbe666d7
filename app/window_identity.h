#pragma once
// What the desktop knows a program's window by: the icon made from the default art (the same
// picture as its menu entry's icon) and the class its menu entry names in StartupWMClass.
#include <string>

#include "services/window/window_backend.h"

namespace app {

// The icon and class of "rumblefort" or "pixsmith".
svc::WindowIcon windowIcon(const std::string& program);
std::string windowClass(const std::string& program);

}  // namespace app
