#include "console/number_format.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "console/exact_decimal.hpp"
#include "console/program_stop.hpp"

namespace console {
namespace {

constexpr int kPlainDigits = 7;       // significant digits of the plain form
constexpr int kPlainFixedLimit = 7;   // digits allowed before, and after, the point in fixed notation
constexpr std::size_t kLongestField = 24;
constexpr int kOverflowSlack = 4;     // positions a number may exceed its field by and stay fixed

// The parts of a picture template around and inside its one field.
struct Picture {
  std::string_view prefix;
  std::string_view suffix;
  bool dollar = false;
  bool comma = false;
  bool point = false;
  int positions = 0;  // before the point, "$$" counting two
  int decimals = 0;
};

// Reads a field at `start`; returns its length, or 0 when none begins there.
std::size_t ReadField(std::string_view t, std::size_t start, Picture& picture) {
  std::size_t i = start;
  picture = Picture{};
  if (t[i] == '$') {
    picture.dollar = true;
    picture.positions = 2;
    i += 2;
  }
  const std::size_t body = i;
  for (; i < t.size() && (t[i] == '#' || t[i] == ','); ++i) {
    picture.comma = picture.comma || t[i] == ',';
    ++picture.positions;
  }
  if (i == body) return 0;
  if (i < t.size() && t[i] == '.') {
    picture.point = true;
    for (++i; i < t.size() && t[i] == '#'; ++i) ++picture.decimals;
  }
  return i - start;
}

Picture ReadTemplate(std::string_view t) {
  Picture picture;
  for (std::size_t start = 0; start < t.size(); ++start) {
    const bool candidate = t[start] == '#' || (t[start] == '$' && start + 1 < t.size() && t[start + 1] == '$');
    if (!candidate) continue;
    const std::size_t length = ReadField(t, start, picture);
    if (length == 0) continue;
    if (length > kLongestField) break;
    picture.prefix = t.substr(0, start);
    picture.suffix = t.substr(start + length);
    return picture;
  }
  RaiseError(ErrorCode::IllegalFunctionCall);
}

// A field's text is short (a field holds at most 24 characters); built here, copied once.
class FieldText {
 public:
  void Put(char c) { text_[size_++] = c; }
  void Put(char c, int times) {
    for (int i = 0; i < times; ++i) Put(c);
  }
  void PutTwoDigits(int value) {
    Put(static_cast<char>('0' + value / 10));
    Put(static_cast<char>('0' + value % 10));
  }
  std::string_view View() const { return {text_.data(), size_}; }

 private:
  std::array<char, 96> text_{};
  std::size_t size_ = 0;
};

// The digit of `d` in the place `index` counted from the first significant one; "0" past its end.
char DigitAt(const DigitString& d, int index) {
  return index >= 0 && index < d.count ? d.digits[index] : '0';
}

void PutField(const Picture& picture, const DigitString& exact, FieldText& out) {
  DigitString d = exact;
  if (!d.IsZero()) {
    const int places = d.exponent + picture.decimals;
    if (places >= 0) {
      RoundDigitString(d, places);
    } else {
      d = DigitString{};  // below half a unit of the last place
    }
  }
  const bool zero = d.IsZero();
  const int integers = zero ? 0 : std::max(d.exponent, 0);
  const int commas = picture.comma && integers > 0 ? (integers - 1) / 3 : 0;
  // The sign is the Number's own: a negative value that rounds to zero keeps its "-".
  const bool negative = exact.negative;
  const int width = integers + commas + (picture.dollar ? 1 : 0) + (negative ? 1 : 0);

  if (width > picture.positions + kOverflowSlack) {
    // Exponent form: one position for the sign (blank when positive) and one for the "$".
    int leading = picture.positions - 1 - (picture.dollar ? 1 : 0);
    if (leading + picture.decimals == 0) leading = 1;  // a lone "#" still shows a digit
    DigitString e = exact;
    RoundDigitString(e, leading + picture.decimals);
    const int shown = e.exponent - leading;
    out.Put('%');
    out.Put(negative ? '-' : ' ');
    if (picture.dollar) out.Put('$');
    for (int i = 0; i < leading; ++i) out.Put(DigitAt(e, i));
    if (picture.point) out.Put('.');
    for (int i = 0; i < picture.decimals; ++i) out.Put(DigitAt(e, leading + i));
    out.Put('E');
    out.Put(shown < 0 ? '-' : '+');
    out.PutTwoDigits(std::abs(shown));
    return;
  }

  int blanks = 0;
  bool zeroBeforePoint = false;
  if (width <= picture.positions) {
    blanks = picture.positions - width;
    if (blanks > 0 && integers == 0) {
      zeroBeforePoint = true;
      --blanks;
    }
  } else {
    out.Put('%');
  }
  out.Put(' ', blanks);
  if (negative) out.Put('-');
  if (picture.dollar) out.Put('$');
  if (zeroBeforePoint) out.Put('0');
  for (int i = 0; i < integers; ++i) {
    if (picture.comma && i > 0 && (integers - i) % 3 == 0) out.Put(',');
    out.Put(DigitAt(d, i));
  }
  if (!picture.point) return;
  out.Put('.');
  for (int place = 0; place < picture.decimals; ++place) out.Put(zero ? '0' : DigitAt(d, d.exponent + place));
}

}  // namespace

Text FormatPlain(Number value) {
  DigitString d = ExactDigits(value);
  if (d.IsZero()) return " 0";
  RoundDigitString(d, kPlainDigits);
  const int n = d.count;
  const int e = d.exponent;
  const std::string_view digits = d.View();

  FieldText out;
  out.Put(d.negative ? '-' : ' ');
  if (e <= kPlainFixedLimit && n - e <= kPlainFixedLimit) {
    if (e <= 0) {
      out.Put('.');
      out.Put('0', -e);
      for (const char c : digits) out.Put(c);
    } else if (e < n) {
      for (const char c : digits.substr(0, static_cast<std::size_t>(e))) out.Put(c);
      out.Put('.');
      for (const char c : digits.substr(static_cast<std::size_t>(e))) out.Put(c);
    } else {
      for (const char c : digits) out.Put(c);
      out.Put('0', e - n);
    }
  } else {
    out.Put(digits[0]);
    if (n > 1) {
      out.Put('.');
      for (const char c : digits.substr(1)) out.Put(c);
    }
    out.Put('E');
    out.Put(e - 1 < 0 ? '-' : '+');
    out.PutTwoDigits(std::abs(e - 1));
  }
  return Text(out.View());
}

Text FormatPicture(std::string_view pattern, Number value) {
  const Picture picture = ReadTemplate(pattern);
  FieldText field;
  PutField(picture, ExactDigits(value), field);
  Text out;
  out.reserve(picture.prefix.size() + field.View().size() + picture.suffix.size());
  out.append(picture.prefix).append(field.View()).append(picture.suffix);
  return out;
}

}  // namespace console
