#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/item_reader.hpp"

namespace {

using console::ItemStatus;
using console::Number;
using console::ReadNumberItem;
using console::ReadTextItem;

constexpr ItemStatus kOk = ItemStatus::Ok;
constexpr ItemStatus kRedo = ItemStatus::RedoFromStart;
constexpr ItemStatus kOverflow = ItemStatus::Overflow;
constexpr ItemStatus kMismatch = ItemStatus::TypeMismatch;

constexpr Number kMax = std::numeric_limits<Number>::max();
constexpr Number kSmallestSubnormal = std::numeric_limits<Number>::denorm_min();

struct NumberCase {
  std::string line;
  ItemStatus status;
  Number value = 0;  // checked only when the status is Ok
};

void ExpectNumbers(const std::vector<NumberCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("line [" + c.line + "]");
    const auto item = ReadNumberItem(c.line);
    EXPECT_EQ(item.status, c.status);
    if (c.status != kOk) continue;
    EXPECT_EQ(item.value, c.value);
    EXPECT_EQ(std::signbit(item.value), std::signbit(c.value));  // tells 0 from -0
  }
}

TEST(ReadNumberItem, DecimalForms) {
  ExpectNumbers({
      {"25", kOk, 25},
      {"  25  ", kOk, 25},
      {"-0.5", kOk, -0.5f},
      {"+7", kOk, 7},
      {".5", kOk, 0.5f},
      {"5.", kOk, 5},
      {"1e3", kOk, 1000},
      {"1D2", kOk, 100},
      {"2.5E-1", kOk, 0.25f},
      {"1d-2", kOk, 0.01f},
      {"4e+1", kOk, 40},
      {"5E", kOk, 5},  // a letter without digits is exponent 0
      {"5e-", kOk, 5},
      // No digits at all is 0, and a typed -0 is plain 0.
      {"", kOk, 0},
      {"   ", kOk, 0},
      {"-", kOk, 0},
      {".", kOk, 0},
      {"-0", kOk, 0},
      {"-.", kOk, 0},
      {"-0.0E5", kOk, 0},
  });
}

TEST(ReadNumberItem, BlanksAreIgnoredInsideADecimalNumber) {
  ExpectNumbers({
      {"1 000", kOk, 1000},
      {" - 1 2 . 5 e - 1 ", kOk, -1.25f},
      {"1 2 3 4", kOk, 1234},
      {"25 %", kOk, 25},
      {"25  #  ", kOk, 25},
  });
}

TEST(ReadNumberItem, AnythingAfterTheNumberMakesTheLineBad) {
  ExpectNumbers({
      {"1,000", kRedo},
      {"$5", kRedo},
      {"12abc", kRedo},
      {"abc", kRedo},
      {"1.2.3", kRedo},  // a second point ends the number
      {"--7", kRedo},
      {"5%%", kRedo},
      {"5! x", kRedo},
      {"1E5E5", kRedo},
      {"\t5", kRedo},  // only the byte 32 is a blank
      {"5\t", kRedo},
      {std::string("5\0", 2), kRedo},
  });
}

TEST(ReadNumberItem, TypeSuffixes) {
  ExpectNumbers({
      {"25%", kOk, 25},
      {"2.5!", kOk, 2.5f},
      {"2.5#", kOk, 2.5f},
      {"1E1!", kOk, 10},
      {"1E1#", kOk, 10},
      {"10.5%", kMismatch},  // % and & take only numbers written without point or exponent
      {"10.0&", kMismatch},
      {"1E1%", kMismatch},
      {"5E&", kMismatch},
      {"32767%", kOk, 32767},
      {"-32768%", kOk, -32768},
      {"32768%", kMismatch},
      {"-32769%", kMismatch},
      {"40000&", kOk, 40000},
      {"2147483647&", kOk, 2147483647.0f},
      {"-2147483648&", kOk, -2147483648.0f},
      {"2147483648&", kMismatch},
      {"-2147483649&", kMismatch},
      {"123456789012345678901234567890&", kMismatch},
      {"1E39%", kMismatch},
      {"1E39!", kOverflow},
      {"-0%", kOk, 0},
  });
}

TEST(ReadNumberItem, OnlyTheFirst18SignificantDigitsCount) {
  ExpectNumbers({
      // Digits past the 18th still move the point: 19 and 25 digits keep their magnitude.
      {"1234567890123456789", kOk, 1.23456789012345678e18f},
      {"1234567890123456789012345", kOk, 1.23456789012345678e24f},
      {"1234567890123456789012345.678", kOk, 1.23456789012345678e24f},
      {"1234567890123456789.5E-10", kOk, 123456789.012345678f},
      // Leading zeros are not significant, before or after the point.
      {"000000000000000000000012", kOk, 12},
      {"0.0000000000000000000000123", kOk, 1.23e-23f},
      {"0.00000000000000000000001234567890123456789", kOk, 1.23456789012345678e-23f},
      {"1" + std::string(38, '0'), kOk, 1e38f},
      {"1" + std::string(254, '0'), kOverflow},
      {"0." + std::string(253, '0'), kOk, 0},
      {"0." + std::string(252, '0') + "1", kOk, 0},
      {std::string(255, '9'), kOverflow},
      // 1 + 2^-24 + 2^-53 = 1.00000005960464488641... lies halfway between two doubles, the
      // lower of which is halfway between the Numbers 1 and 1 + 2^-23 (and goes to 1, the even
      // one). So the 18th digit decides, and a 19th must not.
      {"1.00000005960464489", kOk, 0x1.000002p0f},
      {"1.000000059604644889", kOk, 1},
  });
}

TEST(ReadNumberItem, RangeOfANumber) {
  // The largest Number is 3.40282346...E+38; values below the midpoint to the next power of
  // two (2^128 - 2^103 = 3.40282356779733661637...E+38) round down to it.
  ExpectNumbers({
      {"3.4028235E+38", kOk, kMax},
      {"-3.4028235E38", kOk, -kMax},
      {"3.40282356E38", kOk, kMax},
      {"3.402823567797336E38", kOk, kMax},
      {"3.4028236E+38", kOverflow},
      {"-3.4028236E+38", kOverflow},
      {"3.5E38", kOverflow},
      {"1E39", kOverflow},
      // 16 digits that round to the midpoint as a double: the tie goes to even, beyond the range.
      {"3.4028235677973366E38", kOverflow},
      {"1D308", kOverflow},
      {"1E309", kOverflow},  // beyond the double range
      {"1E999999999999", kOverflow},
      {"1E99999999999999999999999999", kOverflow},
      {"0E999999999999", kOk, 0},
      {"  1E39  x", kOverflow},  // the number is refused before the rest of the line is looked at
  });
}

TEST(ReadNumberItem, TooSmallBecomesSubnormalOrZero) {
  ExpectNumbers({
      {"1.17549435E-38", kOk, std::numeric_limits<Number>::min()},
      {"1E-40", kOk, 1e-40f},
      {"1.4E-45", kOk, kSmallestSubnormal},
      {"1E-45", kOk, kSmallestSubnormal},
      {"7E-46", kOk, 0},
      {"1E-400", kOk, 0},
      {"-1E-50", kOk, 0},
      {"1E-999999999999", kOk, 0},
      {"123456789012345678901234567890E-999999999999", kOk, 0},
  });
}

TEST(ReadNumberItem, HexadecimalAndOctal) {
  ExpectNumbers({
      {"&H1F", kOk, 31},
      {"  &h1f  ", kOk, 31},
      {"&HaBc", kOk, 0xABC},
      {"&H7FFF", kOk, 32767},
      {"&H8000", kOk, -32768},  // up to 16 bits: a signed 16-bit value
      {"&HFFFF", kOk, -1},
      {"&H10000", kOk, 65536},  // more: a signed 32-bit value
      {"&H7FFFFFFF", kOk, 2147483647.0f},
      {"&H80000000", kOk, -2147483648.0f},
      {"&HFFFFFFFF", kOk, -1},
      {"&H0000000000000001", kOk, 1},  // leading zeros are no bits
      {"&H100000000", kOverflow},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFF", kOverflow},
      {"&O17", kOk, 15},
      {"&o17", kOk, 15},
      {"&17", kOk, 15},
      {"&O177777", kOk, -1},
      {"&O100000", kOk, -32768},
      {"&O37777777777", kOk, -1},
      {"&O40000000000", kOverflow},
      {"&H", kOk, 0},
      {"&", kOk, 0},
      // It ends at the first byte that is no digit of its base; no blanks inside.
      {"&H1G", kRedo},
      {"&O8", kRedo},
      {"&18", kRedo},
      {"&H 1F", kRedo},
      {"& H1F", kRedo},
      {"&H1.5", kRedo},
      {"-&H1F", kRedo},
  });
}

TEST(ReadNumberItem, SuffixesOnHexadecimalAndOctal) {
  ExpectNumbers({
      {"&HFFFF%", kOk, -1},
      {"&H7FFF%", kOk, 32767},
      {"&H10000%", kMismatch},
      {"&H10000&", kOk, 65536},
      {"&HFFFFFFFF&", kOk, -1},
      {"&HFFFFFFFF%", kOk, -1},  // read as -1, which is in the 16-bit range
      {"&H1F!", kOk, 31},
      {"&O17#", kOk, 15},
      {"&H1F %", kRedo},  // only directly after the digits
  });
}

// Lines from a fixed random source, rich in the bytes numbers are made of: whatever comes
// back, the reader has not crashed and the value is a real number.
TEST(ReadNumberItem, AnyLineGivesAStatusAndAFiniteValue) {
  constexpr std::string_view kNumberBytes = "0123456789   ..++--eEdDhHoO&%!#,$aFf";
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kNumberBytes.size()) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> mostly(0, 15);
  std::string line;
  for (int round = 0; round < 300'000; ++round) {
    line.clear();
    const int size = length(random);
    for (int i = 0; i < size; ++i) {
      line.push_back(static_cast<char>(mostly(random) == 0 ? byte(random) : kNumberBytes[pick(random)]));
    }
    const auto item = ReadNumberItem(line);
    ASSERT_TRUE(std::isfinite(item.value)) << "line [" << line << "]";
    ASSERT_TRUE(item.status == kOk || item.value == 0) << "line [" << line << "]";
  }
}

struct TextCase {
  std::string line;
  ItemStatus status;
  std::string value = {};
};

TEST(ReadTextItem, Lines) {
  const std::vector<TextCase> cases = {
      {"", kOk, ""},
      {"    ", kOk, ""},
      {"  1  ", kOk, "1"},
      {"a b", kOk, "a b"},
      {"a\"b\"", kOk, "a\"b\""},  // quotes inside an unquoted item are ordinary
      {"\t1\t", kOk, "\t1\t"},    // only the byte 32 is a blank
      // Quoted: commas and blanks belong to the item.
      {"\"a,b\"", kOk, "a,b"},
      {"  \" x \"  ", kOk, " x "},
      {"\"\"", kOk, ""},
      {"\"abc", kOk, "abc"},  // no closing quote: to the end of the line
      {"\"abc  ", kOk, "abc  "},
      {"\"Y\" ", kOk, "Y"},
      // After the item only blanks may follow.
      {"1,2", kRedo},
      {"a ,", kRedo},
      {",x", kRedo},
      {"\"Y\"N", kRedo},
      {"\"a\",\"b\"", kRedo},
      {"\"a\" \"b\"", kRedo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line [" + c.line + "]");
    const auto item = ReadTextItem(c.line);
    EXPECT_EQ(item.status, c.status);
    if (c.status == kOk) {
      EXPECT_EQ(item.value, c.value);
    }
  }
}

}  // namespace
