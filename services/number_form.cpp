// The two number forms of the services (display and file) and the reader of numbers in text.
#include "services/number_form.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <version>

namespace svc {

int roundToInt(double v) {
    if (std::isnan(v)) return 0;
    // Saturate far outside any screen or colour range instead of overflowing.
    constexpr double kLimit = 1e9;
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return static_cast<int>(-kLimit);
    return static_cast<int>(std::nearbyint(v));
}

namespace {

// The magnitude of v with up to 7 significant digits, without a sign.
// Plain form when it needs at most 7 digits before and at most 7 after the point ("1234.568",
// ".25", ".0012345"); otherwise the exponent form: the leading digit, the other significant digits
// after a point, "E", the sign and at least two exponent digits ("1.234568E+07", "1E-08",
// "-2.5E+12"). parseNumber reads both.
std::string magnitude(float value) {
    double v = std::fabs(static_cast<double>(value));
    if (v == 0) return "0";
    if (std::isinf(v)) return "Inf";
    if (std::isnan(v)) return "NaN";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", v);  // d.ddddddE±xx, rounded to 7 digits
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 6);
    int exponent = std::atoi(buf + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int k = static_cast<int>(digits.size());
    const int decimals = k - 1 - exponent;
    std::string out;
    if (exponent <= 6 && decimals <= 7) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) out += i < k ? digits[i] : '0';
            if (decimals > 0) out += "." + digits.substr(exponent + 1);
        } else {
            out = "." + std::string(-exponent - 1, '0') + digits;
        }
        return out;
    }
    out = digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + ex;
}

bool negative(float v) { return v < 0; }  // -0 shows as 0

// Whether the number `body` (digits, maybe a point, maybe "e" and an exponent) is below 1 in
// magnitude: the power of ten of its first significant digit is negative.
bool belowOne(const std::string& body) {
    const size_t e = std::min(body.find('e'), body.size());
    const size_t point = std::min(body.find('.'), e);
    const size_t first = body.find_first_of("123456789");
    if (first >= e) return true;  // all zeros
    long power = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    long exponent = 0;
    bool minus = false;
    for (size_t i = e + 1; i < body.size(); ++i) {
        if (body[i] == '-') minus = true;
        if (std::isdigit(static_cast<unsigned char>(body[i])) && exponent < 1000000)
            exponent = exponent * 10 + (body[i] - '0');
    }
    power += minus ? -exponent : exponent;
    return power < 0;
}

}  // namespace

std::string displayNumber(float v) { return (negative(v) ? "-" : " ") + magnitude(v) + " "; }

std::string displayNumber(int32_t v) {
    std::string digits = std::to_string(v);
    return (v < 0 ? "" : " ") + digits + " ";
}

std::string fileNumber(float v) { return (negative(v) ? "-" : "") + magnitude(v); }

std::optional<float> parseNumber(const std::string& text) {
    size_t b = 0, e = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    std::string s = text.substr(b, e - b);
    // Check the whole grammar first: [sign] digits [. digits] [E|D [sign] digits], with at least
    // one mantissa digit; from_chars alone would also take "inf", "nan" or hexadecimal.
    size_t i = 0;
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
    std::string body;
    int mantissaDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) body += s[i++], ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        body += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) body += s[i++], ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        body += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) body += s[i++];
        int expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) body += s[i++], ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    float value = 0;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    const bool complete = end == body.data() + body.size();
    const bool outOfRange = ec == std::errc::result_out_of_range;
    if (ec != std::errc() && !outOfRange) return std::nullopt;
#else
    // The browser build's C++ library has no from_chars for reals; strtof rounds the same way in
    // the "C" locale the programs run in, and says ERANGE when the value is out of range.
    errno = 0;
    char* end = nullptr;
    value = std::strtof(body.c_str(), &end);
    const bool complete = end == body.c_str() + body.size();
    const bool outOfRange = errno == ERANGE;
#endif
    if (!complete) return std::nullopt;
    // Too small for a single-precision real: 0. Too large is not a number that can be held.
    if (outOfRange) {
        if (!belowOne(body)) return std::nullopt;
        value = 0;
    }
    return minus ? -value : value;
}

std::optional<float> sevenDigitSingle(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6e", v);  // correctly rounded
    return parseNumber(digits);
}

}  // namespace svc
