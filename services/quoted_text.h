#pragma once
// Outside input quoted in a message: short, and nothing in it that a terminal would act on.
#include <string>
#include <string_view>

namespace svc {

// At most a short prefix of `text`, anything but printable ASCII (and the backslash) as \xNN.
std::string quotedInput(std::string_view text);

}  // namespace svc
