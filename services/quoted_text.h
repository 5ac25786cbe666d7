#pragma once
// Outside input quoted in a message: short, and nothing in it that a terminal would act on.
#include <string>
#include <string_view>

namespace svc {

// The bytes of input a message quotes: a word of a script, an option's value.
inline constexpr size_t kLongestEcho = 24;
// A path is quoted at more length, so that the message still says which file.
inline constexpr size_t kLongestPathEcho = 256;

// At most `longest` bytes of `text` ("..." after them), anything but printable ASCII (and the
// backslash) as \xNN.
std::string quotedInput(std::string_view text, size_t longest = kLongestEcho);

}  // namespace svc
