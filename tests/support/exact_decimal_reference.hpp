#pragma once
// A deliberately plain second way to the 16 rounded digits of a float's exact value, to check
// the formatter's fast one against: the exact value m x 2^k is written out in decimal by
// schoolbook arithmetic in base 10^9 (m x 2^k for k >= 0, m x 5^-k shifted -k places for k < 0),
// its first 16 digits are kept and the 17th rounds them, halves upwards.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace testing_support {

struct ReferenceDigits {
  bool negative = false;
  int count = 1;
  int exponent = 0;
  std::array<char, 16> digits{'0'};
  std::string_view View() const { return {digits.data(), static_cast<std::size_t>(count)}; }
};

class ExactDecimalReference {
 public:
  ExactDecimalReference() {
    Big power{1};
    for (int k = 0; k <= kMaxTwo; ++k, power = Times(power, 2)) twos_.push_back(power);
    power = Big{1};
    for (int j = 0; j <= kMaxFive; ++j, power = Times(power, 5)) fives_.push_back(power);
  }

  ReferenceDigits Digits(std::uint32_t bits) const {
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    const std::uint64_t m = biased == 0 ? fraction : fraction + 0x800000;
    const int k = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    ReferenceDigits result;
    if (m == 0) return result;
    result.negative = (bits >> 31) != 0;

    // The exact value is `product` (an integer) times 10^shift.
    const Big& power = k >= 0 ? twos_[static_cast<std::size_t>(k)] : fives_[static_cast<std::size_t>(-k)];
    const Big product = Times(power, m);
    const int shift = k >= 0 ? 0 : k;

    // Its decimal text, most significant digit first: all that matters is the first 17.
    char text[32];
    int length = 0;
    char top[10];
    int topLength = 0;
    for (std::uint64_t limb = product.back(); limb > 0; limb /= 10) top[topLength++] = static_cast<char>('0' + limb % 10);
    while (topLength > 0) text[length++] = top[--topLength];
    const int totalDigits = length + 9 * static_cast<int>(product.size() - 1);
    for (std::size_t i = product.size() - 1; i-- > 0 && length < 17;) {
      char group[9];
      std::uint64_t limb = product[i];
      for (int d = 8; d >= 0; --d, limb /= 10) group[d] = static_cast<char>('0' + limb % 10);
      for (int d = 0; d < 9; ++d) text[length++] = group[d];
    }
    while (length < 17) text[length++] = '0';

    int exponent = totalDigits + shift;
    if (text[16] >= '5') {
      int i = 15;
      while (i >= 0 && text[i] == '9') text[i--] = '0';
      if (i >= 0) {
        ++text[i];
      } else {
        text[0] = '1';
        ++exponent;
      }
    }
    int count = 16;
    while (count > 1 && text[count - 1] == '0') --count;
    std::memcpy(result.digits.data(), text, static_cast<std::size_t>(count));
    result.count = count;
    result.exponent = exponent;
    return result;
  }

 private:
  using Big = std::vector<std::uint64_t>;  // base 10^9, least significant limb first
  static constexpr std::uint64_t kBase = 1'000'000'000;
  static constexpr int kMaxTwo = 104;   // the largest float is below 2^24 x 2^104
  static constexpr int kMaxFive = 149;  // the smallest subnormal is 2^-149

  static Big Times(const Big& a, std::uint64_t factor) {  // factor < 2^25
    Big result;
    std::uint64_t carry = 0;
    for (const std::uint64_t limb : a) {
      const std::uint64_t t = limb * factor + carry;
      result.push_back(t % kBase);
      carry = t / kBase;
    }
    for (; carry > 0; carry /= kBase) result.push_back(carry % kBase);
    return result;
  }

  std::vector<Big> twos_;
  std::vector<Big> fives_;
};

}  // namespace testing_support
