#pragma once
// Random inputs for checking the extended arithmetic, the same on every machine for a seed:
// operand pairs for the single operations, values to store, and states for the formulas.
// They cover the whole single range with subnormals, powers of two, large exponent gaps, and
// cases built so that a result lies exactly halfway between two Numbers (or beside one).
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/number.hpp"
#include "pricing/state.hpp"

namespace testing_support::differential {

enum class Check : std::uint8_t {
  Add,
  Subtract,
  Multiply,
  Divide,
  Store,  // an extended value rounded to a Number, near the roundings that matter
  MarkupOnCost,
  MarkupOnSellingPrice,
  PresentMarkup,
  MarkdownPresentMarkup,
  Markdown,
  MarkdownNewSellingPrice,
};
inline constexpr std::array kChecks = {
    Check::Add,          Check::Subtract,      Check::Multiply,
    Check::Divide,       Check::Store,         Check::MarkupOnCost,
    Check::MarkupOnSellingPrice, Check::PresentMarkup, Check::MarkdownPresentMarkup,
    Check::Markdown,     Check::MarkdownNewSellingPrice,
};
std::string_view Name(Check check);
inline bool IsOperation(Check check) { return check < Check::Store; }

// xoshiro256**, seeded through splitmix64: fast, and the same stream on every machine (so
// long as no expression draws twice where C++ leaves the order open, as in a call's arguments).
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (auto& word : state_) {
      seed += 0x9E3779B97F4A7C15u;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      word = z ^ (z >> 31);
    }
  }
  std::uint64_t Next() {
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool OneIn(int n) { return Below(n) == 0; }
  bool Coin() { return (Next() >> 63) != 0; }

 private:
  std::uint64_t state_[4];
};

struct OperandPair {
  console::PortableExtended a;
  console::PortableExtended b;
};
// Operands for Add, Subtract, Multiply or Divide.
OperandPair DrawOperands(Check check, Random& r);
// A value for Store.
console::PortableExtended DrawValueToStore(Random& r);

struct FormulaCase {
  pricing::PricingState inputs;
  // For inputs built to meet a midpoint: the extended value of the result meant to meet it.
  std::optional<console::Extended> step;
};
// Inputs for one of the formulas.
FormulaCase DrawFormulaInputs(Check check, Random& r);

// The same value in the machine's Extended and in the portable type (through the x87
// encoding where Extended is the hardware type).
console::Extended AsExtended(const console::PortableExtended& value);
console::PortableExtended AsPortable(const console::Extended& value);

}  // namespace testing_support::differential
