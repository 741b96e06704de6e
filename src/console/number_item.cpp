#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/item_line.hpp"
#include "console/item_reader.hpp"

namespace console {

namespace {

constexpr int kSignificantDigits = 18;
// Far beyond the double range either way, yet small enough that no sum of them overflows.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

constexpr std::int64_t kInt16Min = -32768;
constexpr std::int64_t kInt16Max = 32767;
constexpr std::int64_t kInt32Min = -2147483648LL;
constexpr std::int64_t kInt32Max = 2147483647LL;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> DigitValue(char c, int base) {
  const char u = Upper(c);
  int value = 0;
  if (u >= '0' && u <= '9') {
    value = u - '0';
  } else if (u >= 'A' && u <= 'F') {
    value = u - 'A' + 10;
  } else {
    return std::nullopt;
  }
  if (value >= base) return std::nullopt;
  return value;
}

std::int64_t Saturated(std::int64_t value) {
  return value > kExponentLimit ? kExponentLimit : (value < -kExponentLimit ? -kExponentLimit : value);
}

// The number as written: what a type suffix is checked against.
struct Written {
  std::optional<double> value;  // none: beyond the double range
  bool integerForm = true;      // no decimal point and no exponent
};

// A suffix fits or does not; a number without one always fits.
ItemStatus CheckSuffix(char suffix, const Written& number) {
  const auto within = [&](std::int64_t low, std::int64_t high) {
    return number.integerForm && number.value && *number.value >= static_cast<double>(low) &&
           *number.value <= static_cast<double>(high);
  };
  switch (suffix) {
    case '%': return within(kInt16Min, kInt16Max) ? ItemStatus::Ok : ItemStatus::TypeMismatch;
    case '&': return within(kInt32Min, kInt32Max) ? ItemStatus::Ok : ItemStatus::TypeMismatch;
    default: return ItemStatus::Ok;  // "!" and "#"
  }
}

bool IsSuffix(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// Passes over a suffix at the read position and checks it.
ItemStatus ReadSuffix(ItemLine& line, const Written& number) {
  const char c = line.Peek();
  if (!IsSuffix(c)) return ItemStatus::Ok;
  line.Advance();
  return CheckSuffix(c, number);
}

// Double to Number: "Overflow" when rounding to single precision leaves the range.
NumberItem ToNumber(const Written& number) {
  if (!number.value) return {ItemStatus::Overflow, 0};
  const Number value = static_cast<Number>(*number.value);
  if (std::isinf(value)) return {ItemStatus::Overflow, 0};
  return {ItemStatus::Ok, value == 0 ? Number{0} : value};  // a typed -0 is 0
}

// &H hexadecimal, &O octal, or & directly followed by octal digits.
NumberItem ReadBasedInteger(ItemLine& line) {
  line.Advance();  // '&'
  int base = 8;
  const char marker = Upper(line.Peek());
  if (marker == 'H' || marker == 'O') {
    base = marker == 'H' ? 16 : 8;
    line.Advance();
  }
  std::uint64_t magnitude = 0;
  bool tooWide = false;
  while (const auto digit = DigitValue(line.Peek(), base)) {
    line.Advance();
    if (tooWide) continue;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(*digit);
    tooWide = magnitude > 0xFFFF'FFFFu;
  }
  if (tooWide) return {ItemStatus::Overflow, 0};
  // Up to 16 bits it is a 16-bit two's-complement value, up to 32 bits a 32-bit one.
  std::int64_t value = static_cast<std::int64_t>(magnitude);
  if (magnitude <= 0xFFFFu) {
    if (value > kInt16Max) value -= 0x1'0000;
  } else if (value > kInt32Max) {
    value -= 0x1'0000'0000LL;
  }
  const Written number{static_cast<double>(value), true};
  if (const ItemStatus suffix = ReadSuffix(line, number); suffix != ItemStatus::Ok) return {suffix, 0};
  return ToNumber(number);
}

// The significant digits of a decimal number and the power of ten they are scaled by.
class TypedDigits {
 public:
  void Add(char digit, bool afterPoint) {
    if (count_ == 0 && digit == '0') {  // leading zeros only place the point
      if (afterPoint) --scale_;
      return;
    }
    if (count_ < kSignificantDigits) {
      digits_[static_cast<std::size_t>(count_++)] = digit;
      if (afterPoint) --scale_;
    } else if (!afterPoint) {
      ++scale_;  // a dropped digit before the point still moves it
    }
    scale_ = Saturated(scale_);
  }

  // The exact decimal rounded to the nearest double; none when beyond the double range.
  std::optional<double> Value(std::int64_t exponent) const {
    if (count_ == 0) return 0.0;
    const std::int64_t power = Saturated(scale_ + exponent);
    std::array<char, kSignificantDigits + 24> text{};
    char* end = text.data();
    for (int i = 0; i < count_; ++i) *end++ = digits_[static_cast<std::size_t>(i)];
    *end++ = 'e';
    end = std::to_chars(end, text.data() + text.size(), power).ptr;
    double value = 0;
    if (std::from_chars(text.data(), end, value).ec == std::errc::result_out_of_range) {
      // Too large is an error; too small is zero.
      if (power + count_ - 1 >= 0) return std::nullopt;
      return 0.0;
    }
    return value;
  }

 private:
  std::array<char, kSignificantDigits> digits_{};
  int count_ = 0;
  std::int64_t scale_ = 0;
};

// A decimal number, in which every blank is ignored.
NumberItem ReadDecimal(ItemLine& line) {
  const auto next = [&line] {
    line.SkipBlanks();
    return line.Peek();
  };
  // An optional + or -; true for a minus.
  const auto readSign = [&] {
    const char sign = next();
    if (sign != '+' && sign != '-') return false;
    line.Advance();
    return sign == '-';
  };
  const bool negative = readSign();
  TypedDigits digits;
  bool afterPoint = false;
  Written number;
  for (char c = next(); IsDecimalDigit(c) || (c == '.' && !afterPoint); c = next()) {
    line.Advance();
    if (c == '.') {
      afterPoint = true;
      number.integerForm = false;
    } else {
      digits.Add(c, afterPoint);
    }
  }
  std::int64_t exponent = 0;
  if (const char e = Upper(next()); e == 'E' || e == 'D') {
    line.Advance();
    number.integerForm = false;
    const bool negativeExponent = readSign();
    for (char c = next(); IsDecimalDigit(c); c = next()) {
      line.Advance();
      exponent = Saturated(exponent * 10 + (c - '0'));
    }
    if (negativeExponent) exponent = -exponent;
  }
  number.value = digits.Value(exponent);
  if (number.value && negative) number.value = -*number.value;
  next();  // a suffix may follow after blanks
  if (const ItemStatus suffix = ReadSuffix(line, number); suffix != ItemStatus::Ok) return {suffix, 0};
  return ToNumber(number);
}

}  // namespace

NumberItem ReadNumberItem(std::string_view typed) {
  ItemLine line(typed);
  line.SkipBlanks();
  const NumberItem item = line.Peek() == '&' ? ReadBasedInteger(line) : ReadDecimal(line);
  if (item.status != ItemStatus::Ok) return item;
  if (!line.OnlyBlanksLeft()) return {ItemStatus::RedoFromStart, 0};
  return item;
}

}  // namespace console
