// The display and file number forms and reading numbers back.
#include <gtest/gtest.h>

#include <cmath>

#include "services/number_form.h"

namespace {

using namespace svc;

TEST(NumberForm, FloatForms) {
    struct Case {
        float value;
        const char* file;
    };
    // At most seven significant digits are kept, so 1234.5678 becomes 1234.568. 9999999 still fits
    // in plain digits, while 1e7 takes the exponent form; among small values .0012345 stays plain
    // and 1e-8 does not. Negative zero loses its sign.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {44.0f, "44"},
        {0.25f, ".25"},
        {-3.0f, "-3"},
        {-0.5f, "-.5"},
        {1234.5678f, "1234.568"},
        {1.5f, "1.5"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {0.1f, ".1"},
        {1.0f / 3, ".3333333"},
        {100.0f, "100"},
        {0.0012345f, ".0012345"},
        {113.0f, "113"},
        {-32768.0f, "-32768"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.00012345678f, "1.234568E-04"},
        {1e-8f, "1E-08"},
        {-2.5e12f, "-2.5E+12"},
        {3e38f, "3E+38"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNumber(c.value), c.file) << c.value;
        const std::string display = displayNumber(c.value);
        const bool neg = c.file[0] == '-';
        // The display form is the file form with a blank behind it and, unless a minus sign is
        // there, one in front: 44 gives " 44 " and -3 gives "-3 ".
        EXPECT_EQ(display, (neg ? "" : " ") + std::string(c.file) + " ") << c.value;
    }
}

// Integers are not cut to seven digits as floats are. INT32_MIN is the edge case, since its
// positive counterpart does not fit in 32 bits.
TEST(NumberForm, IntegersShowAllDigits) {
    EXPECT_EQ(displayNumber(int32_t{0}), " 0 ");
    EXPECT_EQ(displayNumber(int32_t{-7}), "-7 ");
    EXPECT_EQ(displayNumber(int32_t{123456789}), " 123456789 ");
    EXPECT_EQ(displayNumber(int32_t{INT32_MIN}), "-2147483648 ");
}

TEST(NumberForm, FileFormReadsBackToTheSameFloat) {
    // Each value is written with at most seven significant digits, so its text loses nothing and
    // must read back as the identical float.
    const float values[] = {0,     1,           -1,      0.25f,     44,    113,       1234.568f, 0.1f,
                            1e-8f, 1.234568e7f, 3.4e38f, -2.5e-12f, 1e10f, 123456.7f, 0.0012345f};
    for (float v : values) {
        const std::string text = fileNumber(v);
        std::optional<float> back = parseNumber(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
        EXPECT_EQ(fileNumber(*back), text);
        ASSERT_TRUE(parseNumber(displayNumber(v)));  // the display form reads too
        EXPECT_EQ(*parseNumber(displayNumber(v)), v);
    }
    // Any float comes back as the float nearest its 7-digit text.
    for (float v : {12345678.0f, 3.14159265f, 1.0f / 3, 2.0f / 3e-20f}) {
        // These have more digits than the text keeps: 12345678 is written as 1.234568E+07 and
        // comes back as 12345680, off by 2 but within the relative limit of one millionth.
        const std::string text = fileNumber(v);
        EXPECT_EQ(*parseNumber(text), std::stof(text)) << text;
        EXPECT_LE(std::fabs(*parseNumber(text) - v), std::fabs(v) * 1e-6f) << text;
    }
}

TEST(NumberForm, ParseAcceptsWhatAReaderExpects) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {{"0", 0},         {"0.5", 0.5f}, {".5", 0.5f},  {"+3", 3},       {" 12 ", 12},
                          {"-.25", -0.25f}, {"5.", 5},     {"1E3", 1000}, {"1e-2", 0.01f}, {"2.5D+02", 250},
                          {"\t7\r", 7},     {"007", 7},    {"-0", 0}};
    for (const Case& c : cases) {
        std::optional<float> v = parseNumber(c.text);
        // ASSERT leaves the test on failure, so the empty optional is not dereferenced on the next
        // line.
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // A number too large for a float is refused rather than read as infinity, and blanks are
    // accepted around a number but not inside it.
    for (const char* bad :
         {"", " ", "abc", "1.2.3", "12a", "--1", "+", ".", "1E", "1E+", "inf", "nan", "0x10", "1 2", "1,", "1e999"}) {
        EXPECT_FALSE(parseNumber(bad)) << bad;
    }
}

TEST(NumberForm, RoundToIntTiesToEven) {
    struct Case {
        double v;
        int r;
    };
    // Only exact ties go to the even neighbour: 2.5 gives 2, but 2.5000001 is past the tie and
    // gives 3.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.5000001, 3}, {7.49, 7}};
    for (const Case& c : cases) EXPECT_EQ(roundToInt(c.v), c.r) << c.v;
}

TEST(NumberForm, SevenDigitSingleRoundsToWhatTheDisplayShows) {
    const struct {
        double value;
        std::optional<float> single;
    } cases[] = {
        {2.0 / 3.0 * 100.0, 66.66667f},
        {1.0 / 3.0 * 100.0, 33.33333f},
        {100.0, 100.0f},
        {0.0, 0.0f},
        {-12.3456789, -12.34568f},
        {1e39, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    // Comparing the optionals themselves covers the refused values too: 1e39 is beyond the range
    // of a float, and both it and NaN must give nullopt.
    for (const auto& c : cases) EXPECT_EQ(svc::sevenDigitSingle(c.value), c.single) << c.value;
    EXPECT_EQ(svc::displayNumber(*svc::sevenDigitSingle(2.0 / 3.0 * 100.0)), " 66.66667 ");
}

}  // namespace
