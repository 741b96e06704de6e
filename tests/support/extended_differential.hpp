#pragma once
// The differential check of PortableExtended against the hardware x87 type: random operations
// and the calculators' own formulas computed in both, compared by the stored Number bits and
// the run-time errors raised (and, for single operations, by the extended result's bits).
// It needs the hardware type, so it runs only where long double is the x87 type.
#include <cstdint>
#include <string>
#include <vector>

#include "support/extended_draws.hpp"

namespace testing_support::differential {

struct Tally {
  std::uint64_t runs = 0;
  std::uint64_t differences = 0;
  std::uint64_t errors = 0;  // runs that raised a run-time error in both types alike
  std::uint64_t ties = 0;    // runs with a value exactly halfway between two Numbers to store
  std::vector<std::string> firstDifferences;  // described, a few at most

  void Add(const Tally& other);
};

// Whether the hardware type is here to compare with.
bool Available();

// `count` random cases of one check, drawn from `seed`.
Tally Run(Check check, std::uint64_t count, std::uint64_t seed);

// The worked examples: the calculators' examples, and the computed values of the number forms.
Tally RunExamples();

}  // namespace testing_support::differential
