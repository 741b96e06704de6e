// A sample of the differential check (bench/extended_differential runs the full one): the
// portable extended type against the hardware one, by stored bits and errors.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "support/extended_differential.hpp"

namespace testing_support::differential {
inline void PrintTo(Check check, std::ostream* out) { *out << Name(check); }
}  // namespace testing_support::differential

namespace {

namespace differential = testing_support::differential;

constexpr std::uint64_t kSample = 100'000;

class Differential : public ::testing::TestWithParam<differential::Check> {
 protected:
  void SetUp() override {
    if (!differential::Available()) GTEST_SKIP() << "long double is not the x87 extended type here";
  }
};

TEST_P(Differential, SameResultsAsTheHardware) {
  const differential::Tally t = differential::Run(GetParam(), kSample, 7);
  EXPECT_EQ(t.runs, kSample);
  EXPECT_EQ(t.differences, 0u) << (t.firstDifferences.empty() ? "" : t.firstDifferences.front());
  // The sample reaches what matters: results exactly halfway between two Numbers, and errors.
  EXPECT_GT(t.ties, 0u);
  if (GetParam() != differential::Check::MarkdownPresentMarkup &&
      GetParam() != differential::Check::MarkdownNewSellingPrice) {
    EXPECT_GT(t.errors, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCheck, Differential, ::testing::ValuesIn(differential::kChecks),
                         [](const auto& info) {
                           std::string name(differential::Name(info.param));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(DifferentialExamples, SameResultsAsTheHardware) {
  if (!differential::Available()) GTEST_SKIP() << "long double is not the x87 extended type here";
  const differential::Tally t = differential::RunExamples();
  EXPECT_GT(t.runs, 70u);
  EXPECT_EQ(t.differences, 0u) << (t.firstDifferences.empty() ? "" : t.firstDifferences.front());
  EXPECT_GT(t.errors, 5u);  // the examples that end in "Division by zero" or "Overflow"
}

}  // namespace
