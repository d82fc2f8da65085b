/*
 * Checks devices::number_text against a table of floats and the exact text that each must give.
 * Every row runs as a test of its own, named after the row, so a failure points at one value. The
 * rows pin down the space or minus sign in front, the space behind, the rounding to seven
 * significant digits, and the sizes at which plain notation gives way to an exponent.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "devices/text.h"

namespace {

struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  float value;
  // The whole output, with the space that ends every row.
  const char* text;
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The exact decimal value of each float is noted where it decides the rounding:
// only the eighth significant digit counts.
constexpr Case cases[] = {
    {"zero", 0.0f, " 0 "},
    {"negative_zero", -0.0f, " 0 "},
    {"five", 5.0f, " 5 "},
    {"minus_five", -5.0f, "-5 "},
    {"hundred", 100.0f, " 100 "},
    {"million", 1'000'000.0f, " 1000000 "},
    {"two_and_a_half", 2.5f, " 2.5 "},
    {"half", 0.5f, " .5 "},
    {"tenth", 0.1f, " .1 "},  // 0.100000001490...
    {"minus_thousandth", -0.001f, "-.001 "},
    {"minus_one_and_a_half", -1.5f, "-1.5 "},
    {"largest_plain_score", 9'999'999.0f, " 9999999 "},
    {"ten_million", 10'000'000.0f, " 1E+07 "},
    {"eight_digits", 12'345'678.0f, " 1.234568E+07 "},
    {"two_to_the_24", 16'777'216.0f, " 1.677722E+07 "},
    {"whole_after_rounding", 8'388'607.5f, " 8388608 "},
    {"half_up_at_eighth_digit", 1'234'567.5f, " 1234568 "},
    {"rounds_to_trailing_zeros", 2'999'999.75f, " 3000000 "},
    {"fraction_of_seven_digits", 123'456.7f, " 123456.7 "},  // 123456.703125
    {"third", 1.0f / 3.0f, " .3333333 "},                    // 0.33333334326...
    {"ten_to_minus_seven_plain", 1e-7f, " .0000001 "},       // 1.0000000117e-7
    {"exponent_too_small_for_plain", 0.01234567f, " 1.234567E-02 "},
    {"fifteen_billionths", 0.000000015f, " 1.5E-08 "},           // 1.4999999465e-8
    {"carry_into_new_power_small", 0.00001f, " .00001 "},        // 9.99999974738e-6
    {"carry_into_new_power_large", 1e11f, " 1E+11 "},            // 99,999,997,952
    {"carry_to_ten_to_minus_8", 1e-8f, " 1E-08 "},               // 9.99999993923e-9
    {"stored_below_99999995", 99'999'995.0f, " 9.999999E+07 "},  // stored as 99,999,992
    {"near_largest", 3.4e38f, " 3.4E+38 "},                      // 3.39999995e38
    {"largest", std::numeric_limits<float>::max(), " 3.402823E+38 "},
    {"smallest_denormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    {"negative_exponent_form", -1.5e-20f, "-1.5E-20 "},
    {"infinity_is_named", -std::numeric_limits<float>::infinity(), "-inf "},
};

class NumberText : public testing::TestWithParam<Case> {};

// Compares the full text: 0.1f is slightly above a tenth, but its first seven digits are 1000000,
// so " .1 " is expected.
TEST_P(NumberText, Formats) { EXPECT_EQ(devices::number_text(GetParam().value), GetParam().text); }

// Without the naming function the rows would be numbered; with it, one runs as
// Table/NumberText.Formats/five.
INSTANTIATE_TEST_SUITE_P(Table, NumberText, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

}  // namespace
