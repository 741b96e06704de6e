#include "console/number_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "console/program_stop.hpp"
#include "support/decimal_digits.hpp"
#include "support/exact_decimal_reference.hpp"
#include "support/skip_or_fail.hpp"

namespace {

using console::FormatPicture;
using console::FormatPlain;
using console::Number;
using testing_support::DecimalDigits;
using testing_support::DecimalDigitsResult;
using testing_support::RoundDigits;

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct PlainCase {
  Number value;
  const char* text;
};

// Typed values go through the float; computed ones are computed in float arithmetic.
const PlainCase kPlainCases[] = {
    {12.5f, " 12.5"},
    {-12.5f, "-12.5"},
    {0.0f, " 0"},
    {-0.0f, " 0"},
    {0.5f, " .5"},
    {-0.5f, "-.5"},
    {0.1f, " .1"},
    {100.0f / 3.0f, " 33.33333"},
    {2.0f / 3.0f, " .6666667"},
    {1.0f / 30.0f, " 3.333334E-02"},
    {100.0f, " 100"},
    {25.0f, " 25"},
    {19.99f, " 19.99"},
    {1234.565f, " 1234.565"},
    {1234567.0f, " 1234567"},
    {1234567.5f, " 1234568"},
    {12345678.0f, " 1.234568E+07"},
    {9999999.5f, " 1E+07"},
    {0.000001f, " .000001"},
    {0.0000123f, " .0000123"},
    {0.00000123f, " 1.23E-06"},
    {0.0000001f, " .0000001"},
    {0.00000015f, " 1.5E-07"},
    {3.4e38f, " 3.4E+38"},
    {-1e-20f, "-1E-20"},
    // The extremes of the range keep two exponent digits.
    {std::numeric_limits<float>::max(), " 3.402823E+38"},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    {-std::numeric_limits<float>::min(), "-1.175494E-38"},
};

TEST(FormatPlain, GivesTheTextOfEveryValue) {
  for (const auto& c : kPlainCases) {
    EXPECT_EQ(FormatPlain(c.value), c.text) << "value " << c.value;
  }
}

struct PictureCase {
  const char* pattern;
  Number value;
  const char* text;
};

const PictureCase kPictureCases[] = {
    {"$$###,###.##", 0.0f, "       $0.00"},
    {"$$###,###.##", -0.0f, "       $0.00"},
    {"$$###,###.##", 0.5f, "       $0.50"},
    {"$$###,###.##", -0.5f, "      -$0.50"},
    {"$$###,###.##", 12.5f, "      $12.50"},
    {"$$###,###.##", -12.5f, "     -$12.50"},
    {"$$###,###.##", 0.015f, "       $0.01"},
    {"$$###,###.##", 0.025f, "       $0.03"},
    {"$$###,###.##", 0.125f, "       $0.13"},
    {"$$###,###.##", -0.125f, "      -$0.13"},
    {"$$###,###.##", -0.001f, "      -$0.00"},
    {"$$###,###.##", 0.995f, "       $1.00"},
    {"$$###,###.##", 1234.565f, "   $1,234.56"},
    {"$$###,###.##", 123456.78f, " $123,456.78"},
    {"$$###,###.##", -123456.78f, "-$123,456.78"},
    {"$$###,###.##", 999999.995f, "%$1,000,000.00"},
    {"$$###,###.##", 12345678.0f, "%$12,345,678.00"},
    {"$$###,###.##", 1e10f, "% $1000000.00E+04"},
    {"$$###,###.##", -1e10f, "%-$1000000.00E+04"},
    {"$$##,###.##", 0.0f, "      $0.00"},
    {"$$##,###.##", 12.5f, "     $12.50"},
    {"$$##,###.##", -12.5f, "    -$12.50"},
    {"$$##,###.##", 24.9875f, "     $24.99"},
    {"$$##,###.##", 99999.99f, " $99,999.99"},
    {"$$##,###.##", 123456.78f, "$123,456.78"},
    {"$$##,###.##", -99999.99f, "-$99,999.99"},
    {"$$##,###.##", -123456.78f, "%-$123,456.78"},
    {"$$##,###.##", 99999999.0f, "%$100,000,000.00"},
    {"$$##,###.##", 1e9f, "% $100000.00E+04"},
    {"$$##,###.##", -123456789.0f, "%-$123456.79E+03"},
    {"##,###.##", 0.0f, "     0.00"},
    {"##,###.##", -0.0f, "     0.00"},
    {"##,###.##", 0.5f, "     0.50"},
    {"##,###.##", -0.5f, "    -0.50"},
    {"##,###.##", -0.001f, "    -0.00"},
    {"##,###.##", 5.0f, "     5.00"},
    {"##,###.##", 19.99f, "    19.99"},
    {"##,###.##", 1234.565f, " 1,234.56"},
    {"##,###.##", 12345.67f, "12,345.67"},
    {"##,###.##", -12345.67f, "%-12,345.67"},
    {"##,###.##", 99999.99f, "99,999.99"},
    {"##,###.##", -9999.99f, "-9,999.99"},
    {"##,###.##", -10000.0f, "%-10,000.00"},
    {"##,###.##", 100000.0f, "%100,000.00"},
    {"##,###.##", 1234567.0f, "%1,234,567.00"},
    {"##,###.##", 123456789.0f, "% 12345.68E+04"},
    {"##,###.##", -1e10f, "%-10000.00E+06"},
    {"###.###%", 0.0f, "  0.000%"},
    {"###.###%", 0.0005f, "  0.001%"},
    {"###.###%", 0.0625f, "  0.063%"},
    {"###.###%", 12.5f, " 12.500%"},
    {"###.###%", -12.5f, "-12.500%"},
    {"###.###%", 24.9875f, " 24.987%"},
    {"###.###%", 33.333333f, " 33.333%"},
    {"###.###%", 999.9994f, "999.999%"},
    {"###.###%", -99.9994f, "-99.999%"},
    {"###.###%", -100.0f, "%-100.000%"},
    {"###.###%", 1000.0f, "%1000.000%"},
    {"###.###%", 99999.99f, "%99999.992%"},
    {"###.###%", 9999999.0f, "%9999999.000%"},
    {"###.###%", 12345678.0f, "% 12.346E+06%"},
    {"###.###%", -12345678.0f, "%-12.346E+06%"},
    // Far outside the field in both directions.
    {"##,###.##", std::numeric_limits<float>::max(), "% 34028.23E+34"},
    {"##,###.##", std::numeric_limits<float>::denorm_min(), "     0.00"},
    {"##,###.##", -std::numeric_limits<float>::denorm_min(), "    -0.00"},
};

TEST(FormatPicture, GivesTheTextOfEveryValueInTheProgramsTemplates) {
  for (const auto& c : kPictureCases) {
    EXPECT_EQ(FormatPicture(c.pattern, c.value), c.text) << c.pattern << " with " << c.value;
  }
}

TEST(FormatPicture, ReadsPrefixFieldAndSuffixOfAnyTemplate) {
  const PictureCase cases[] = {
      {"Total: $$#,###.## due", 1234.5f, "Total:  $1,234.50 due"},
      {"ab##cd", 5.0f, "ab 5cd"},
      {"###", 12.5f, " 13"},          // no point: rounded to a whole number
      {"###", 0.4f, "  0"},
      {"##.", 5.0f, " 5."},           // a point with no decimals
      {"#,###", 1234.0f, "1,234"},    // the comma's place in the field does not matter
      {"###,#", 1234.0f, "1,234"},
      {"#,#", 1234.0f, "%1,234"},
      {"#.#,##", 1.25f, "1.3,##"},    // after the decimals the field has ended
      {"##.##.##", 1.5f, " 1.50.##"},
      {"$.##", 0.5f, "$. 1"},         // a single "$" is no field: the field is "##"
      {"$$.##", 5.0f, "$$. 5"},       // nor is a pair without a digit place
      {"$$$##", 5.0f, "$  $5"},       // the field starts at the pair that a digit place follows
      {"#.##", -0.5f, "-.50"},        // no room for the "0" before the point
      {"#", 30000.0f, "%30000"},
      {"#", 300000.0f, "% 3E+05"},    // a lone place still shows one digit in the exponent form
      // 149999.953125: the exponent form rounds the 16 digits to its own one, once; rounding
      // to the last decimal place first would carry the 4 up.
      {"#.#", 149999.95f, "% .1E+06"},
      // The exponent form with a negative exponent: 23 places and a comma, 1e21 needs 29.
      {"#######################,", 1e21f, "% 10000000200408770000000E-01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPicture(c.pattern, c.value), c.text) << c.pattern << " with " << c.value;
  }
}

TEST(FormatPicture, RaisesIllegalFunctionCallWithoutAUsableField) {
  const std::string longest(24, '#');
  EXPECT_EQ(FormatPicture(longest, 1.0f), std::string(23, ' ') + "1");
  EXPECT_EQ(FormatPicture("$$" + std::string(20, '#') + ".#", 1.0f).size(), 24u);
  for (const std::string& pattern : {std::string(), std::string("abc"), std::string("$$"), std::string("$.$"),
                                    std::string(25, '#'), "$$" + std::string(21, '#') + ".#",
                                    "x" + std::string(20, '#') + ".####y"}) {
    try {
      FormatPicture(pattern, 1.0f);
      ADD_FAILURE() << "no error for \"" << pattern << "\"";
    } catch (const console::ProgramStop& stop) {
      EXPECT_EQ(stop.reason, console::ProgramStop::Reason::Error) << pattern;
      EXPECT_EQ(stop.code, console::ErrorCode::IllegalFunctionCall) << pattern;
    }
  }
}

TEST(DecimalDigits, KeepsSixteenDigitsOfTheExactValue) {
  const struct {
    Number value;
    DecimalDigitsResult digits;
  } cases[] = {
      {0.1f, {false, "1000000014901161", 0}},
      {0.0f, {false, "0", 0}},
      {-0.0f, {false, "0", 0}},
      {-12.5f, {true, "125", 2}},
      {1.0f, {false, "1", 1}},
      {1234.565f, {false, "123456494140625", 4}},
      // 1024 + 2^-13 is 1024.0001220703125: exactly halfway at 16 digits, so upwards.
      {1024.0f + 0x1p-13f, {false, "1024000122070313", 4}},
      {std::numeric_limits<float>::max(), {false, "3402823466385289", 39}},
      {std::numeric_limits<float>::denorm_min(), {false, "1401298464324817", -44}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalDigits(c.value), c.digits) << c.value;
}

TEST(RoundDigits, RoundsOnTheFirstDroppedDigitOnly) {
  const struct {
    DecimalDigitsResult in;
    int n;
    DecimalDigitsResult out;
  } cases[] = {
      {{false, "125", 2}, 3, {false, "125", 2}},  // short enough: unchanged
      {{false, "125", 2}, 2, {false, "13", 2}},   // a half goes up
      {{true, "125", 2}, 2, {true, "13", 2}},     // ... away from zero for negatives too
      {{false, "1249", 1}, 2, {false, "12", 1}},  // 4 decides, the 9 behind it does not
      {{false, "1295", 4}, 3, {false, "13", 4}},  // the carry leaves a zero that goes
      {{false, "9996", 3}, 3, {false, "1", 4}},   // a carry out of the first digit
      {{false, "5", -2}, 0, {false, "1", -1}},    // no digits kept: the first decides
      {{false, "49", 0}, 0, {false, "0", 0}},
      {{false, "1234567", 7}, 7, {false, "1234567", 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundDigits(c.in, c.n), c.out) << c.in.digits << " to " << c.n;
  }
}

// Restores the process locale when a test that changes it ends.
class LocaleGuard {
 public:
  LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)), global_(std::locale()) {}
  ~LocaleGuard() {
    std::setlocale(LC_ALL, saved_.c_str());
    std::locale::global(global_);
  }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::string saved_;
  std::locale global_;
};

TEST(NumberFormat, IgnoresALocaleWithACommaDecimalPoint) {
  const LocaleGuard guard;
  bool found = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      try {
        std::locale::global(std::locale(name));
      } catch (const std::runtime_error&) {
        continue;
      }
      found = true;
      break;
    }
  }
  if (!found) return testing_support::SkipOrFailWhenMissing("a locale with a comma decimal point (the build tree's de_DE.UTF-8, made with localedef from Debian's locales package)");
  for (const auto& c : kPlainCases) EXPECT_EQ(FormatPlain(c.value), c.text) << c.value;
  for (const auto& c : kPictureCases) EXPECT_EQ(FormatPicture(c.pattern, c.value), c.text) << c.value;
}

// The fast exact digits against the schoolbook expansion, over the places where a fault would
// hide: every binary exponent, the neighbours of every power of ten, the subnormals, the
// halfway values of [512, 2048) and a large random sample.
TEST(DecimalDigits, AgreesWithASchoolbookExpansion) {
  const testing_support::ExactDecimalReference reference;
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    for (const std::uint32_t fraction : {0x000000u, 0x000001u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
      patterns.push_back(biased << 23 | fraction);
    }
  }
  for (int bit = 0; bit < 23; ++bit) patterns.push_back(1u << bit);  // the subnormal powers of two
  for (int p = -45; p <= 38; ++p) {
    const float near = static_cast<float>(std::pow(10.0L, p));
    const auto bits = std::bit_cast<std::uint32_t>(near);
    for (std::uint32_t d = 0; d <= 6; ++d) patterns.push_back(bits - 3 + d);
  }
  for (const float low : {512.0f, 1024.0f, 2047.0f}) {
    const auto bits = std::bit_cast<std::uint32_t>(low);
    for (std::uint32_t d = 0; d < 20000; ++d) patterns.push_back(bits + d);
  }
  std::mt19937 random(20261222);
  while (patterns.size() < 400000) {
    const std::uint32_t bits = random();
    if (((bits >> 23) & 0xFF) != 0xFF) patterns.push_back(bits);
  }

  int failures = 0;
  for (const std::uint32_t unsigned_bits : {0u, 0x80000000u}) {
    for (const std::uint32_t pattern : patterns) {
      const std::uint32_t bits = pattern | unsigned_bits;
      if (((bits >> 23) & 0xFF) == 0xFF) continue;
      const auto expected = reference.Digits(bits);
      const auto got = DecimalDigits(FromBits(bits));
      if (got.negative != expected.negative || got.digits != expected.View() || got.exponent != expected.exponent) {
        if (++failures <= 10) {
          ADD_FAILURE() << std::hex << "bits 0x" << bits << std::dec << ": got " << got.digits << " e" << got.exponent
                        << ", expected " << expected.View() << " e" << expected.exponent;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
