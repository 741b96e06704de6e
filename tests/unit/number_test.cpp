#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "console/item_reader.hpp"
#include "console/number.hpp"
#include "console/program_end.hpp"

namespace {

using console::Divide;
using console::ErrorCode;
using console::Extended;
using console::Number;
using console::Store;

constexpr Number kMax = std::numeric_limits<Number>::max();

// The run-time error that a computation raises, if any.
template <typename Computation>
std::optional<ErrorCode> ErrorRaisedBy(Computation&& computation) {
  try {
    computation();
  } catch (const console::ProgramStop& stop) {
    EXPECT_EQ(stop.reason, console::ProgramStop::Reason::Error);
    return stop.code;
  }
  return std::nullopt;
}

Number Typed(const char* line) {
  const auto item = console::ReadNumberItem(line);
  EXPECT_EQ(item.status, console::ItemStatus::Ok) << line;
  return item.value;
}

TEST(Store, RoundsTheExtendedValueToTheNearestNumberOnce) {
  struct Case {
    Extended value;
    Number stored;
  };
  const std::vector<Case> cases = {
      {1.5L, 1.5f},
      {1.0L / 3, 1.0f / 3},
      // Just above the midpoint between 1 and the next Number, by less than a double can hold:
      // one rounding goes up, a detour through double would land on the midpoint and go down.
      {1 + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60), 0x1.000002p0f},
      {1 + std::ldexp(1.0L, -24), 1.0f},                      // a tie goes to even: down
      {1 + 3 * std::ldexp(1.0L, -24), 0x1.000004p0f},          // and here up
      {Extended{kMax} + std::ldexp(1.0L, 103) - 1e20L, kMax},  // below the midpoint past the top
      {-(Extended{kMax} + std::ldexp(1.0L, 102)), -kMax},
      {1e-40L, 1e-40f},  // too small: a subnormal value, no error
      {1e-50L, 0},
      {1e-4000L, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(Store(c.value), c.stored);
  }
}

TEST(Store, OverflowBeyondTheRangeOfANumber) {
  const std::vector<Extended> tooLarge = {
      Extended{3e38f} * 2,
      -6e38L,
      std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103),  // the midpoint rounds to even, past the top
      1e4000L,
      std::numeric_limits<Extended>::infinity(),
      std::numeric_limits<Extended>::quiet_NaN(),
  };
  for (const Extended value : tooLarge) {
    SCOPED_TRACE(static_cast<double>(value));
    EXPECT_EQ(ErrorRaisedBy([&] { Store(value); }), ErrorCode::Overflow);
  }
}

TEST(Divide, ByZero) {
  struct Case {
    Extended a;
    std::optional<ErrorCode> error;
  };
  const std::vector<Case> cases = {
      {5, ErrorCode::DivisionByZero},
      {-5, ErrorCode::DivisionByZero},
      {1e-4000L, ErrorCode::DivisionByZero},
      {0, ErrorCode::Overflow},  // zero over zero is an invalid operation
      {-0.0L, ErrorCode::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.a));
    EXPECT_EQ(ErrorRaisedBy([&] { Divide(c.a, 0); }), c.error);
  }
  EXPECT_EQ(Divide(0, 5), 0);
  EXPECT_EQ(Divide(1, 3), 1.0L / 3);  // no rounding before the store
}

TEST(Formula, IntermediatesKeepTheExtendedRangeAndPrecision) {
  // 3E+38 x 100 is far beyond a Number, but only the quotient is stored.
  const Number large = 3e38f;
  EXPECT_EQ(Store(Divide(Extended{large} * 100, large)), 100);

  // (cost - (present - markdown)) / cost with amounts whose sum needs 61 bits: rounded once.
  const Number cost = 1;
  const Number present = -0x1p-24f;
  const Number markdown = 0x1p-60f;
  const Extended ratio = Divide(Extended{cost} - (Extended{present} - markdown), cost);
  EXPECT_EQ(Store(ratio), 0x1.000002p0f);
  EXPECT_EQ(static_cast<Number>(static_cast<double>(ratio)), 1.0f);  // what a double detour gives
}

// The calculators' formulas, one stored result per line.
TEST(Formula, MarkupOnCost) {
  const auto sellingPrice = [](Number cost, Number percentMarkup) {
    const Number markupFraction = Store(Divide(percentMarkup, 100));
    const Number dollarMarkup = Store(Extended{cost} * markupFraction);
    return Store(Extended{cost} + dollarMarkup);
  };
  EXPECT_EQ(sellingPrice(Typed("19.99"), Typed("25")), 0x1.8fccccp+4f);  // 24.98749924, shown as 24.99
  EXPECT_EQ(sellingPrice(Typed("19.99"), Typed("0")), Typed("19.99"));
  EXPECT_EQ(Store(Divide(10, 100)), 0.1f);  // the fraction is the Number nearest to 0.1
  EXPECT_EQ(ErrorRaisedBy([&] { sellingPrice(Typed("3E+38"), Typed("100")); }), ErrorCode::Overflow);
}

TEST(Formula, MarkupOnSellingPrice) {
  struct Result {
    Number dollarMarkup;
    Number percentMarkup;
  };
  const auto compute = [](Number cost, Number sellingPrice) {
    const Number dollarMarkup = Store(Extended{sellingPrice} - cost);
    return Result{dollarMarkup, Store(Divide(Extended{dollarMarkup} * 100, sellingPrice))};
  };
  const Result a = compute(60, 100);
  EXPECT_EQ(a.dollarMarkup, 40);
  EXPECT_EQ(a.percentMarkup, 40);
  const Result b = compute(100, 60);
  EXPECT_EQ(b.dollarMarkup, -40);
  EXPECT_EQ(b.percentMarkup, -66.666664f);
  const Result c = compute(1, 100000);
  EXPECT_EQ(c.dollarMarkup, 99999);
  EXPECT_EQ(c.percentMarkup, 99.999f);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(5, 0); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 0); }), ErrorCode::Overflow);
}

TEST(Formula, DeterminePresentMarkup) {
  struct Result {
    Number dollarMarkup;
    Number markupOnCost;
    Number markupOnSelling;
  };
  const auto compute = [](Number cost, Number sellingPrice) {
    const Number dollarMarkup = Store(Extended{sellingPrice} - cost);
    const Number markupOnCost = Store(Divide(Extended{dollarMarkup} * 100, cost));
    const Number markupOnSelling = Store(Divide(Extended{dollarMarkup} * 100, sellingPrice));
    return Result{dollarMarkup, markupOnCost, markupOnSelling};
  };
  const Result r = compute(75, 100);
  EXPECT_EQ(r.dollarMarkup, 25);
  EXPECT_EQ(r.markupOnCost, 0x1.0aaaaap+5f);  // 33.333332061
  EXPECT_EQ(r.markupOnSelling, 25);
  const Result same = compute(42.5f, 42.5f);
  EXPECT_EQ(same.dollarMarkup, 0);
  EXPECT_EQ(same.markupOnCost, 0);
  EXPECT_EQ(same.markupOnSelling, 0);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 10); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(10, 0); }), ErrorCode::DivisionByZero);  // the second division
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 0); }), ErrorCode::Overflow);
}

TEST(Formula, MarkdownOnSellingPrice) {
  struct Result {
    Number presentMarkup;
    Number markupOnOriginalCost;
    Number markdownOnSellPrice;
    Number newSellingPrice;
  };
  // The markdown as a percent of the selling price is the markdown over the selling price.
  const auto compute = [](Number cost, Number sellingPrice, Number desiredMarkdown) {
    const Number presentMarkup = Store(Extended{sellingPrice} - cost);
    const Number markupOnOriginalCost = Store(Divide((Extended{presentMarkup} - desiredMarkdown) * 100, cost));
    const Number markdownOnSellPrice = Store(Divide(Extended{desiredMarkdown} * 100, sellingPrice));
    return Result{presentMarkup, markupOnOriginalCost, markdownOnSellPrice,
                  Store(Extended{sellingPrice} - desiredMarkdown)};
  };
  const Result r = compute(50, 100, 10);
  EXPECT_EQ(r.presentMarkup, 50);
  EXPECT_EQ(r.markupOnOriginalCost, 80);
  EXPECT_EQ(r.markdownOnSellPrice, 10);
  EXPECT_EQ(r.newSellingPrice, 90);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 10, 2); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 10, 10); }), ErrorCode::Overflow);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(50, 0, 10); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(50, 0, 0); }), ErrorCode::Overflow);
}

}  // namespace
