#pragma once
// The two number forms of the services, display and file, and the rounding of a real to an integer.
#include <cstdint>
#include <optional>
#include <string>

namespace svc {

// Rounding used everywhere a real becomes an integer: nearest, ties to even.
int roundToInt(double v);
// Number forms: display "-3 " / " 44 " / " .25 " and file "-3" / "44" / ".25".
std::string displayNumber(float v);
std::string displayNumber(int32_t v);
std::string fileNumber(float v);
// Reads one number of the file form (and the exponent form fileNumber writes); nullopt if the text
// is not a number.
std::optional<float> parseNumber(const std::string& text);
// `v` rounded to seven significant digits, as a single: the figure the display form then shows
// digit for digit (2/3 * 100 gives 66.66667). nullopt beyond a single's range.
std::optional<float> sevenDigitSingle(double v);

}  // namespace svc
