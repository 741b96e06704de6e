#include "support/extended_draws.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace testing_support::differential {

std::string_view Name(Check check) {
  switch (check) {
    case Check::Add: return "add";
    case Check::Subtract: return "subtract";
    case Check::Multiply: return "multiply";
    case Check::Divide: return "divide";
    case Check::Store: return "store";
    case Check::MarkupOnCost: return "markup on cost";
    case Check::MarkupOnSellingPrice: return "markup on selling price";
    case Check::PresentMarkup: return "present markup";
    case Check::MarkdownPresentMarkup: return "markdown: present markup";
    case Check::Markdown: return "markdown";
    case Check::MarkdownNewSellingPrice: return "markdown: new selling price";
  }
  return "?";
}

namespace {

using console::Extended;
using console::Number;
using console::PortableExtended;
using pricing::PricingState;

// The exponent of the leading bit of a finite non-zero value.
int Lead(const PortableExtended& value) {
  const int biased = value.signExponent() & 0x7FFF;
  return std::max(biased, 1) - 16383 - std::countl_zero(value.significand());
}

// ---- Numbers to compute with ----

// A Number from a mixture over the whole single range: any bit pattern, every binade alike,
// subnormals, powers of two and their neighbours, amounts as typed, and the extremes.
Number Single(Random& r) {
  const auto withSign = [&r](Number v) { return r.Coin() ? -v : v; };
  switch (r.Below(16)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      std::uint32_t bits;
      do bits = static_cast<std::uint32_t>(r.Next());
      while (((bits >> 23) & 0xFF) == 0xFF);
      return std::bit_cast<Number>(bits);
    }
    case 4: {
      const auto sign = static_cast<std::uint32_t>(r.Coin()) << 31;
      return std::bit_cast<Number>(sign | (static_cast<std::uint32_t>(r.Next()) & 0x7FFFFF));
    }
    case 5:
    case 6: {
      Number v = std::ldexp(1.0f, r.Between(-149, 127));
      if (const int step = r.Below(3); step == 1) v = std::nextafter(v, std::numeric_limits<Number>::infinity());
      else if (step == 2) v = std::nextafter(v, 0.0f);
      return withSign(v);
    }
    case 7:
    case 8: {
      // An amount in cents as typed: the nearest double, then the nearest Number.
      std::uint64_t limit = 1;
      for (int digits = r.Between(1, 10); digits > 0; --digits) limit *= 10;
      const double cents = static_cast<double>(r.Next() % limit);
      const Number v = static_cast<Number>(cents / 100.0);
      return r.OneIn(8) ? -v : v;
    }
    case 9: return static_cast<Number>(r.Between(-1000, 1000));
    case 10: {
      const Number kExtremes[] = {0.0f,
                                      std::numeric_limits<Number>::max(),
                                      std::numeric_limits<Number>::min(),
                                      std::numeric_limits<Number>::denorm_min(),
                                      std::nextafter(std::numeric_limits<Number>::max(), 0.0f),
                                      std::nextafter(std::numeric_limits<Number>::min(), 0.0f),
                                      1.0f,
                                      100.0f,
                                      0.01f,
                                      3e38f,
                                      1e-38f,
                                      0.1f};
      return withSign(kExtremes[r.Below(std::size(kExtremes))]);
    }
    default: {
      // Every binade equally likely; a significand random, short, or ending in ones.
      const auto exponentField = static_cast<std::uint32_t>(r.Between(0, 254));
      std::uint32_t fraction = static_cast<std::uint32_t>(r.Next()) & 0x7FFFFF;
      const int low = r.Between(0, 23);
      if (const int pattern = r.Below(3); pattern == 1) fraction &= ~((1u << low) - 1);
      else if (pattern == 2) fraction |= (1u << low) - 1;
      return std::bit_cast<Number>((static_cast<std::uint32_t>(r.Coin()) << 31) | (exponentField << 23) | fraction);
    }
  }
}

Number NonZeroSingle(Random& r) {
  Number v;
  do v = Single(r);
  while (v == 0);
  return v;
}

// 64 significand bits with the leading one: random, cut short, ending in ones, sparse, or a
// power of two and a hair.
std::uint64_t Significand64(Random& r) {
  std::uint64_t bits = r.Next();
  const int low = r.Between(0, 63);
  switch (r.Below(5)) {
    case 1: bits &= ~((std::uint64_t{1} << low) - 1); break;
    case 2: bits |= (std::uint64_t{1} << low) - 1; break;
    case 3: bits = (std::uint64_t{1} << low) | (std::uint64_t{1} << r.Between(0, 63)) | 1; break;
    case 4: bits &= 7; break;
    default: break;
  }
  return bits | (std::uint64_t{1} << 63);
}

PortableExtended WithLead(bool negative, std::uint64_t significand64, int lead) {
  return PortableExtended::FromParts(negative, significand64, lead - 63);
}

// An operand as the formulas meet them: a Number, a Number times 100, a difference or sum of
// Numbers; or any 64-bit value over the exponents the formulas can reach; rarely one near
// the ends of the extended range, or zero.
PortableExtended Operand(Random& r) {
  const int kind = r.Below(20);
  if (kind < 8) return PortableExtended(Single(r));
  if (kind < 12) {
    const PortableExtended a(Single(r));
    const PortableExtended b(Single(r));
    switch (r.Below(3)) {
      case 0: return a * 100;
      case 1: return a - b;
      default: return a + b;
    }
  }
  if (kind < 19) {
    const bool negative = r.Coin();
    const std::uint64_t significand = Significand64(r);
    const int lead = kind < 18 ? r.Between(-350, 350) : r.Coin() ? r.Between(-16450, -16300) : r.Between(16250, 16383);
    return WithLead(negative, significand, lead);
  }
  return r.Coin() ? PortableExtended(0) : -PortableExtended(0);
}

PortableExtended NonZeroOperand(Random& r) {
  PortableExtended v;
  do v = Operand(r);
  while (v == 0);
  return v;
}

// A gap between two exponents, often one near the precisions of the two formats.
int Gap(Random& r) {
  constexpr int kEdges[] = {22, 23, 24, 25, 26, 39, 40, 41, 62, 63, 64, 65, 66, 67, 88, 89};
  return r.OneIn(3) ? kEdges[r.Below(std::size(kEdges))] : r.Between(0, 200);
}

// An odd number of exactly `bits` bits.
std::uint64_t Odd(Random& r, int bits) {
  if (bits <= 1) return 1;
  return (std::uint64_t{1} << (bits - 1)) | (r.Next() & ((std::uint64_t{1} << (bits - 1)) - 1)) | 1;
}

int BitLength(std::uint64_t v) { return 64 - std::countl_zero(v); }

// A Number's integer significand and the exponent of its last bit.
std::pair<std::uint64_t, int> Parts(Number v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (field == 0) return {fraction, -149};
  return {fraction | 0x800000u, field - 150};
}

// ---- Single operations ----

// Operands whose exact result lies on (or a hair from) a midpoint between two Numbers.
OperandPair TieOperands(Check check, Random& r) {
  const bool nudge = r.OneIn(3);
  switch (check) {
    case Check::Add:
    case Check::Subtract: {
      // Half a unit of a's last place, an odd number of times: a midpoint; nudged, near one.
      const Number a = NonZeroSingle(r);
      const int lsb = Parts(a).second;
      const int shift = nudge ? r.Between(20, 58) : 0;
      std::uint64_t half = Odd(r, r.Between(1, 3)) << shift;
      if (nudge) half = r.Coin() ? half + 1 : half - 1;
      const PortableExtended b = PortableExtended::FromParts(r.Coin(), half, lsb - 1 - shift);
      return {PortableExtended(a), b};
    }
    case Check::Multiply: {
      // Odd significands whose product has 25 bits: an exact midpoint.
      const int bitsA = r.Between(1, 24);
      const std::uint64_t x = Odd(r, bitsA);
      std::uint64_t y = Odd(r, std::max(1, 25 - bitsA + r.Below(2)));
      if (nudge) y += 2;
      const int target = r.Between(-150, 128);  // where the product's leading bit lands
      const int exponentA = r.Between(-100, 100);
      const int exponentB = target - (BitLength(x) + BitLength(y) - 2) - exponentA;
      return {PortableExtended::FromParts(r.Coin(), x, exponentA),
              PortableExtended::FromParts(r.Coin(), y, exponentB)};
    }
    default: {
      // a = m x b for a midpoint m: the quotient is exactly m.
      const Number b = NonZeroSingle(r);
      const auto [significand, lsb] = Parts(b);
      std::uint64_t product = Odd(r, 25) * significand;
      if (nudge) product = r.Coin() ? product + 1 : product - 1;
      const int exponentM = r.Between(-150, 127) - 24;
      return {PortableExtended::FromParts(r.Coin(), product, exponentM + lsb), PortableExtended(b)};
    }
  }
}

OperandPair Operands(Check check, Random& r) {
  switch (r.Below(8)) {
    case 0:
    case 1: return {PortableExtended(Single(r)), PortableExtended(Single(r))};
    case 2:
    case 3: return {Operand(r), Operand(r)};
    case 4:
    case 5: {
      // b far below a.
      const PortableExtended a = NonZeroOperand(r);
      const std::uint64_t significand =
          r.Coin() ? Significand64(r) : (std::uint64_t{Parts(NonZeroSingle(r)).first} << 40) | (std::uint64_t{1} << 63);
      const bool negative = r.Coin();
      const PortableExtended b = WithLead(negative, significand, Lead(a) - Gap(r));
      return r.OneIn(4) ? OperandPair{b, a} : OperandPair{a, b};
    }
    default: return TieOperands(check, r);
  }
}

// Values to store: on and beside the midpoints between Numbers (normal, subnormal, and the
// one past the largest Number), anything near the single range, and the rest of the range.
PortableExtended ValueToStore(Random& r) {
  const int kind = r.Below(8);
  if (kind < 4) {
    const auto [significand, lsb] = Parts(Single(r));
    const int shift = 38;  // 2q + 1 takes up to 25 bits
    const std::uint64_t midpoint = ((2 * significand + 1) << shift);
    const std::uint64_t nudged = kind == 0 ? midpoint : midpoint + static_cast<std::uint64_t>(r.Between(-3, 3));
    return PortableExtended::FromParts(r.Coin(), nudged, lsb - 1 - shift);
  }
  if (kind < 6) {
    const bool negative = r.Coin();
    const std::uint64_t significand = Significand64(r);
    return WithLead(negative, significand, r.Between(-160, 130));
  }
  if (kind < 7) {
    const PortableExtended v(Single(r));
    const bool negative = r.Coin();
    const std::uint64_t significand = Significand64(r);
    return v + WithLead(negative, significand, (v == 0 ? -149 : Lead(v)) - r.Between(20, 70));
  }
  switch (r.Below(4)) {
    case 0: return PortableExtended::Infinity(r.Coin());
    case 1: return PortableExtended::NaN();
    default: return Operand(r);
  }
}

// ---- The formulas ----

// An amount d with a 20-bit odd significand whose 25 d has 25 bits, below 2^lead: d x 100 over
// a power of two is then exactly a midpoint between two Numbers.
Number TieAmount(Random& r, int lead) {
  std::uint64_t d;
  do d = Odd(r, 20);
  while (BitLength(25 * d) != 25);
  return std::ldexp(static_cast<Number>(d), lead - 19);
}

// Inputs for one formula: amounts from the mixture, now and then a zero, and a quarter of
// them built so that a stored result lies exactly on a midpoint between two Numbers (or
// beside one). `step` is then that result's extended value, for counting the ties met.
FormulaCase FormulaInputsFor(Check check, Random& r) {
  const auto amount = [&r] { return r.OneIn(40) ? 0.0f : Single(r); };
  FormulaCase c;
  PricingState& s = c.inputs;
  s.cost = amount();
  s.sellingPrice = amount();
  s.percentMarkup = amount();
  s.desiredMarkdown = amount();
  s.presentMarkup = r.Coin() ? amount() : static_cast<Number>(static_cast<Extended>(s.sellingPrice) - s.cost);
  if (!std::isfinite(s.presentMarkup)) s.presentMarkup = amount();
  if (!r.OneIn(4)) return c;
  const int j = r.Between(-100, 120);
  const auto percentOf = [](Extended amount, Number base) { return amount * 100 / base; };
  switch (check) {
    case Check::MarkupOnCost: {
      // cost x fraction with a cost of 3 x 2^k: 25 bits when the fraction's odd part has 24.
      const Number fraction = static_cast<Number>(static_cast<Extended>(s.percentMarkup) / 100);
      s.cost = std::ldexp(3.0f, r.Between(-60, 60));
      c.step = static_cast<Extended>(s.cost) * fraction;
      break;
    }
    case Check::MarkupOnSellingPrice:
    case Check::PresentMarkup:
      if (check == Check::PresentMarkup && r.Coin()) {
        // The markup over a cost of 2^j.
        s.cost = std::ldexp(1.0f, j);
        s.sellingPrice = s.cost + TieAmount(r, j - r.Between(1, 3));
        c.step = percentOf(static_cast<Extended>(s.sellingPrice) - s.cost, s.cost);
      } else {
        // The markup over a selling price of 2^j.
        s.sellingPrice = std::ldexp(1.0f, j);
        s.cost = s.sellingPrice - TieAmount(r, j - r.Between(1, 4));
        c.step = percentOf(static_cast<Extended>(s.sellingPrice) - s.cost, s.sellingPrice);
      }
      break;
    case Check::Markdown:
      if (r.Coin()) {
        // (present - markdown) x 100 over a cost of 2^j.
        s.cost = std::ldexp(1.0f, j);
        s.desiredMarkdown = std::ldexp(1.0f, j - 1);
        s.presentMarkup = s.desiredMarkdown + TieAmount(r, j - 2);
        c.step = percentOf(static_cast<Extended>(s.presentMarkup) - s.desiredMarkdown, s.cost);
      } else {
        // The markdown x 100 over a selling price of 2^k.
        s.sellingPrice = std::ldexp(1.0f, j + r.Between(-3, 3));
        s.desiredMarkdown = TieAmount(r, j - 2);
        c.step = percentOf(s.desiredMarkdown, s.sellingPrice);
      }
      break;
    default: {
      // A price minus an odd multiple of half its last place; now and then a hair less.
      s.sellingPrice = NonZeroSingle(r);
      s.desiredMarkdown = std::ldexp(static_cast<Number>(Odd(r, r.Between(1, 3))), Parts(s.sellingPrice).second - 1);
      if (r.OneIn(3)) s.desiredMarkdown = std::nextafter(s.desiredMarkdown, 0.0f);
      s.cost = s.desiredMarkdown;
      c.step = static_cast<Extended>(s.sellingPrice) - s.desiredMarkdown;
      break;
    }
  }
  return c;
}

}  // namespace

OperandPair DrawOperands(Check check, Random& r) { return Operands(check, r); }
PortableExtended DrawValueToStore(Random& r) { return ValueToStore(r); }
FormulaCase DrawFormulaInputs(Check check, Random& r) { return FormulaInputsFor(check, r); }

#ifdef TALLY_HARDWARE_EXTENDED
// The x87 encoding: ten bytes, the significand first.
Extended AsExtended(const PortableExtended& value) {
  unsigned char bytes[sizeof(Extended)] = {};
  const std::uint64_t significand = value.significand();
  const std::uint16_t signExponent = value.signExponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  Extended result;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}

PortableExtended AsPortable(const Extended& value) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  return PortableExtended::FromBits(significand, signExponent);
}
#else
Extended AsExtended(const PortableExtended& value) { return value; }
PortableExtended AsPortable(const Extended& value) { return value; }
#endif

}  // namespace testing_support::differential
