/*
 * Runs the same arithmetic in the hardware's long double and in PortableExtended and tallies runs,
 * differences, errors and ties. Run draws random cases from a seed and hands them to RunOperator,
 * RunStore or RunFormula; RunExamples feeds fixed inputs to the same comparing functions. Both
 * sides start from one drawn or typed value, and a run agrees only when the resulting bits or
 * error codes match. The formulas are compiled a second time inside namespace portable, so one
 * source serves both types. Without TALLY_HARDWARE_EXTENDED nothing is compared, and callers learn
 * that from Available.
 */
#include "support/extended_differential.hpp"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "console/item_reader.hpp"
#include "console/number.hpp"
#include "console/program_stop.hpp"
#include "pricing/formulas.hpp"
#include "pricing/state.hpp"

#ifdef TALLY_HARDWARE_EXTENDED
// The calculators' formulas compiled a second time, from the same source, computing in
// PortableExtended: here the names they take from console are the portable ones.
namespace portable {
namespace console {
using Extended = ::console::PortableExtended;
using ::console::Divide;
using ::console::Store;
}  // namespace console
namespace pricing {
using ::pricing::PricingState;
}  // namespace pricing
#include "pricing/formulas.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace portable
#endif

namespace testing_support::differential {

// Merges the tally of another run into this one. The counts add up in full, but the texts stop at
// five, so the order of merging decides which ones are kept.
void Tally::Add(const Tally& other) {
  runs += other.runs;
  differences += other.differences;
  errors += other.errors;
  ties += other.ties;
  for (const std::string& d : other.firstDifferences)
    if (firstDifferences.size() < 5) firstDifferences.push_back(d);
}

#ifndef TALLY_HARDWARE_EXTENDED

// Here Run and RunExamples give back an empty tally, which looks like a run without differences;
// ask Available first to tell the two apart.
bool Available() { return false; }
Tally Run(Check, std::uint64_t, std::uint64_t) { return {}; }
Tally RunExamples() { return {}; }

#else

bool Available() { return true; }

namespace {

using console::Number;
using console::PortableExtended;
using Hardware = long double;
using pricing::PricingState;

// Differences past this number are still counted, just not described.
constexpr int kMaxListed = 5;

// A NaN is unequal even to itself, so the comparison needs no look at the bit pattern.
bool IsNaN(const PortableExtended& value) { return !(value == value); }

// Any NaN matches any other, whatever its sign or payload. Other values must agree in significand
// and in the sign and exponent word, which keeps +0 and -0 apart where == would call them equal.
bool SameBits(Hardware hardware, const PortableExtended& portable) {
  if (std::isnan(hardware)) return IsNaN(portable);
  const PortableExtended h = AsPortable(hardware);
  return h.significand() == portable.significand() && h.signExponent() == portable.signExponent();
}

std::string Describe(const PortableExtended& value) {
  char text[64];
  std::snprintf(text, sizeof text, "%04X:%016llX", value.signExponent(),
                static_cast<unsigned long long>(value.significand()));
  return text;
}

// Gives the bits and the hexadecimal value, neither of them rounded as a decimal would be: 1 reads
// "3F800000 (0x1p+0)".
std::string Describe(Number value) {
  char text[48];
  std::snprintf(text, sizeof text, "%08X (%a)", std::bit_cast<std::uint32_t>(value), static_cast<double>(value));
  return text;
}

// Whether a hardware value to store lies exactly halfway between two Numbers.
bool IsTie(Hardware value) {
  const Number nearest = static_cast<Number>(value);
  // A value that overflows or is NaN has no finite neighbours to lie between, and one that is
  // already a Number needs no rounding.
  if (!std::isfinite(nearest) || static_cast<Hardware>(nearest) == value) return false;
  const Number other = std::nextafter(nearest, value > nearest ? std::numeric_limits<Number>::infinity()
                                                                : -std::numeric_limits<Number>::infinity());
  // Doubling avoids a division, and both sides are exact in long double. For 1 + 2^-24, nearest is
  // 1 (halves go to even) and other is 1 + 2^-23; both sides are 2 + 2^-23, so it is a tie.
  return std::isfinite(other) && 2 * value == static_cast<Hardware>(nearest) + other;
}

// ---- Single operations ----

// The Number a value is stored as, or the error: the rule that Store applies.
struct Stored {
  // When set, bits holds no Number: StoredAs leaves it 0, while RunStore puts the error code there
  // so that == compares the codes too.
  bool overflow = false;
  std::uint32_t bits = 0;
  friend bool operator==(const Stored&, const Stored&) = default;
};

// The cast is the type's own conversion to Number, so comparing two results also tests
// PortableExtended's rounding. NaN and infinity count as overflow as well, for instance after a
// division by zero.
template <typename E>
Stored StoredAs(const E& value) {
  const Number n = static_cast<Number>(value);
  if (!std::isfinite(n)) return {true, 0};
  return {false, std::bit_cast<std::uint32_t>(n)};
}

void Note(Tally& tally, std::string what) {
  ++tally.differences;
  if (tally.firstDifferences.size() < kMaxListed) tally.firstDifferences.push_back(std::move(what));
}

// Both the extended result and the Number it rounds to must agree. Errors and ties are counted for
// agreeing runs only, where the hardware value can speak for both sides; a and b serve just to
// describe a difference.
void CompareResult(Tally& tally, const char* what, const PortableExtended& a, const PortableExtended& b,
                   Hardware hardware, const PortableExtended& portable) {
  ++tally.runs;
  const Stored h = StoredAs(hardware);
  const Stored p = StoredAs(portable);
  if (!SameBits(hardware, portable) || !(h == p)) {
    Note(tally, std::string(what) + " of " + Describe(a) + " and " + Describe(b) + ": hardware " +
                    Describe(AsPortable(hardware)) + ", portable " + Describe(portable));
    return;
  }
  if (h.overflow) ++tally.errors;
  if (IsTie(hardware)) ++tally.ties;
}

// Operands are drawn once as PortableExtended and converted for the hardware, so both sides
// compute from the same pair.
Tally RunOperator(Check check, std::uint64_t count, Random& r) {
  Tally tally;
  for (std::uint64_t i = 0; i < count; ++i) {
    const OperandPair p = DrawOperands(check, r);
    const Hardware a = AsExtended(p.a);
    const Hardware b = AsExtended(p.b);
    switch (check) {
      case Check::Add: CompareResult(tally, "sum", p.a, p.b, a + b, p.a + p.b); break;
      case Check::Subtract: CompareResult(tally, "difference", p.a, p.b, a - b, p.a - p.b); break;
      case Check::Multiply: CompareResult(tally, "product", p.a, p.b, a * b, p.a * p.b); break;
      // Run sends only the four operators here, so this is Divide.
      default: CompareResult(tally, "quotient", p.a, p.b, a / b, p.a / p.b); break;
    }
  }
  return tally;
}

// Calls console::Store itself in both types instead of the plain cast in StoredAs, so the error it
// throws is compared along with the stored bits.
Tally RunStore(std::uint64_t count, Random& r) {
  Tally tally;
  for (std::uint64_t i = 0; i < count; ++i) {
    const PortableExtended v = DrawValueToStore(r);
    const Hardware h = AsExtended(v);
    ++tally.runs;
    // The real Store, with its error.
    const auto outcome = [](auto value) -> Stored {
      try {
        return {false, std::bit_cast<std::uint32_t>(console::Store(value))};
      } catch (const console::ProgramStop& stop) {
        // The code travels in bits, so two errors agree only if their codes do.
        return {true, static_cast<std::uint32_t>(stop.code)};
      }
    };
    const Stored hs = outcome(h);
    const Stored ps = outcome(v);
    if (!(hs == ps)) {
      // The bits are read as a Number only when there was no error, since otherwise they hold the
      // code.
      Note(tally, "storing " + Describe(v) + ": hardware " + (hs.overflow ? "error" : Describe(std::bit_cast<Number>(hs.bits))) +
                      ", portable " + (ps.overflow ? "error" : Describe(std::bit_cast<Number>(ps.bits))));
      continue;
    }
    if (hs.overflow) ++tally.errors;
    if (IsTie(h)) ++tally.ties;
  }
  return tally;
}

// ---- The formulas ----

using Formula = void (*)(PricingState&);

// Both versions take the one PricingState, which namespace portable borrows, so a single pointer
// type fits both.
struct FormulaPair {
  Formula hardware;
  Formula portable;
};

FormulaPair FormulasOf(Check check) {
  namespace h = ::pricing::formulas;
  namespace p = ::portable::pricing::formulas;
  switch (check) {
    case Check::MarkupOnCost: return {h::MarkupOnCost, p::MarkupOnCost};
    case Check::MarkupOnSellingPrice: return {h::MarkupOnSellingPrice, p::MarkupOnSellingPrice};
    case Check::PresentMarkup: return {h::PresentMarkup, p::PresentMarkup};
    case Check::MarkdownPresentMarkup: return {h::MarkdownPresentMarkup, p::MarkdownPresentMarkup};
    case Check::Markdown: return {h::Markdown, p::Markdown};
    // Stands for the last formula check; a new check needs its own case above, or it would run
    // this formula.
    default: return {h::MarkdownNewSellingPrice, p::MarkdownNewSellingPrice};
  }
}

// Every Number of the state, in one array for comparing.
std::array<std::uint32_t, 12> Numbers(const PricingState& s) {
  // The loop below stops at the array's size, so a field added here needs the 12 raised in the
  // return type and in bits.
  const Number values[] = {s.cost,          s.percentMarkup,   s.sellingPrice,         s.markupFraction,
                           s.dollarMarkup,  s.markupOnCost,    s.markupOnSelling,      s.presentMarkup,
                           s.desiredMarkdown, s.markupOnOriginalCost, s.markdownOnSellPrice, s.newSellingPrice};
  std::array<std::uint32_t, 12> bits{};
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::bit_cast<std::uint32_t>(values[i]);
  return bits;
}

// Ends at the first step that throws ProgramStop and returns its code; whatever the earlier steps
// wrote stays in state.
std::optional<console::ErrorCode> RunSteps(const std::vector<Formula>& steps, PricingState& state) {
  try {
    for (const Formula step : steps) step(state);
  } catch (const console::ProgramStop& stop) {
    return stop.code;
  }
  return std::nullopt;
}

std::string DescribeInputs(const PricingState& s) {
  return "cost " + Describe(s.cost) + ", selling price " + Describe(s.sellingPrice) + ", percent " +
         Describe(s.percentMarkup) + ", present markup " + Describe(s.presentMarkup) + ", markdown " +
         Describe(s.desiredMarkdown);
}

// Runs the steps in both types from the same state and compares every Number and the error.
void CompareSteps(Tally& tally, const char* what, const std::vector<Formula>& hardware,
                  const std::vector<Formula>& portable, const PricingState& start, bool tie) {
  ++tally.runs;
  PricingState h = start;
  PricingState p = start;
  const auto hardwareError = RunSteps(hardware, h);
  const auto portableError = RunSteps(portable, p);
  // The Numbers are compared even when both sides stopped with the same error, so a difference in
  // what was written before the stop still shows.
  if (hardwareError != portableError || Numbers(h) != Numbers(p)) {
    // Describes start because the steps may have changed h and p.
    Note(tally, std::string(what) + " with " + DescribeInputs(start) + ": the results differ");
    return;
  }
  if (hardwareError) ++tally.errors;
  // The caller has to supply this: the state holds Numbers already rounded, from which a tie can't
  // be seen.
  if (tie) ++tally.ties;
}

Tally RunFormula(Check check, std::uint64_t count, Random& r) {
  const FormulaPair formula = FormulasOf(check);
  const std::vector<Formula> hardware{formula.hardware};
  const std::vector<Formula> portable{formula.portable};
  Tally tally;
  for (std::uint64_t i = 0; i < count; ++i) {
    const FormulaCase c = DrawFormulaInputs(check, r);
    // A case without a step value never counts as a tie. Name's text must end in a null character,
    // since CompareSteps takes a plain char pointer.
    CompareSteps(tally, Name(check).data(), hardware, portable, c.inputs, c.step && IsTie(*c.step));
  }
  return tally;
}

// ---- The worked examples ----

Number TypedNumber(const char* text) { return console::ReadNumberItem(text).value; }

}  // namespace

Tally Run(Check check, std::uint64_t count, std::uint64_t seed) {
  // Gives each check its own random sequence under one seed, as long as the check's value is below
  // 256: seed 3 with check value 5 yields 773. The same seed and check start from the same point
  // again.
  Random r(seed * 0x100 + static_cast<std::uint64_t>(check));
  switch (check) {
    case Check::Add:
    case Check::Subtract:
    case Check::Multiply:
    case Check::Divide: return RunOperator(check, count, r);
    case Check::Store: return RunStore(count, r);
    default: return RunFormula(check, count, r);
  }
}

Tally RunExamples() {
  namespace h = ::pricing::formulas;
  namespace p = ::portable::pricing::formulas;
  // Inputs are kept as text and read by ReadNumberItem, so they become Numbers the way typed input
  // does.
  struct Example {
    const char* what;
    std::vector<Formula> hardware;
    std::vector<Formula> portable;
    const char* cost;
    const char* sellingPrice;
    const char* percentOrMarkdown;
  };
  const std::vector<Formula> markupOnCostH{h::MarkupOnCost}, markupOnCostP{p::MarkupOnCost};
  const std::vector<Formula> sellingH{h::MarkupOnSellingPrice}, sellingP{p::MarkupOnSellingPrice};
  const std::vector<Formula> presentH{h::PresentMarkup}, presentP{p::PresentMarkup};
  // The markdown calculator's steps in its order: the present markup, then the markdown, then
  // the new selling price of the printed line.
  const std::vector<Formula> markdownH{h::MarkdownPresentMarkup, h::Markdown, h::MarkdownNewSellingPrice};
  // Must list the same steps in the same order as markdownH, or the comparison would set different
  // calculations against each other.
  const std::vector<Formula> markdownP{p::MarkdownPresentMarkup, p::Markdown, p::MarkdownNewSellingPrice};
  // Ordinary prices stand beside edge inputs: zero costs and selling prices, equal amounts, and
  // 3E+38, close to the largest Number of about 3.4E+38.
  const std::vector<Example> examples = {
      {"markup on cost", markupOnCostH, markupOnCostP, "19.99", "0", "25"},
      {"markup on cost", markupOnCostH, markupOnCostP, "19.99", "0", "0"},
      {"markup on cost", markupOnCostH, markupOnCostP, "19.99", "0", "10"},
      {"markup on cost", markupOnCostH, markupOnCostP, "3E+38", "0", "100"},
      {"markup on selling price", sellingH, sellingP, "60", "100", "0"},
      {"markup on selling price", sellingH, sellingP, "100", "60", "0"},
      {"markup on selling price", sellingH, sellingP, "1", "100000", "0"},
      {"markup on selling price", sellingH, sellingP, "1", "1000001", "0"},
      {"markup on selling price", sellingH, sellingP, "5", "0", "0"},
      {"markup on selling price", sellingH, sellingP, "0", "0", "0"},
      {"present markup", presentH, presentP, "75", "100", "0"},
      {"present markup", presentH, presentP, "42.5", "42.5", "0"},
      {"present markup", presentH, presentP, "0", "10", "0"},
      {"present markup", presentH, presentP, "10", "0", "0"},
      {"present markup", presentH, presentP, "0", "0", "0"},
      {"markdown", markdownH, markdownP, "50", "100", "10"},
      {"markdown", markdownH, markdownP, "50", "100", "0"},
      {"markdown", markdownH, markdownP, "50", "100", "70"},
      {"markdown", markdownH, markdownP, "0", "10", "2"},
      {"markdown", markdownH, markdownP, "0", "10", "10"},
      {"markdown", markdownH, markdownP, "50", "0", "10"},
      {"markdown", markdownH, markdownP, "50", "0", "0"},
  };
  Tally tally;
  for (const Example& e : examples) {
    PricingState s;
    s.cost = TypedNumber(e.cost);
    s.sellingPrice = TypedNumber(e.sellingPrice);
    s.percentMarkup = TypedNumber(e.percentOrMarkdown);
    // One column fills both the percent and the markdown, so a row needs no separate field for
    // each.
    s.desiredMarkdown = TypedNumber(e.percentOrMarkdown);
    // No step value is at hand here, so these rows add nothing to ties.
    CompareSteps(tally, e.what, e.hardware, e.portable, s, false);
  }

  // The number forms' values: the computed ones as quotients, the typed ones as stored.
  struct Quotient {
    int a;
    int b;
  };
  // None of these quotients ends in binary, so both types have to round them.
  for (const Quotient q : {Quotient{100, 3}, Quotient{2, 3}, Quotient{1, 30}}) {
    const PortableExtended a(q.a);
    const PortableExtended b(q.b);
    CompareResult(tally, "quotient", a, b, console::Divide(Hardware(q.a), Hardware(q.b)), console::Divide(a, b));
  }
  constexpr const char* kTyped[] = {
      "12.5",      "-12.5",     "0",          "0.5",       "-0.5",      "0.1",         "100",       "25",
      "19.99",     "1234.565",  "1234567",    "1234567.5", "12345678",  "9999999.5",   "0.000001",  "0.0000123",
      "0.00000123", "0.0000001", "0.00000015", "3.4E+38",   "-1E-20",    "0.015",       "0.025",     "0.125",
      "-0.001",    "0.995",     "123456.78",  "-123456.78", "999999.995", "1E10",       "-1E10",     "24.9875",
      "99999.99",  "123456.78", "-99999.99",  "99999999",  "1E9",       "5",           "12345.67",  "-9999.99",
      "-10000",    "100000",    "123456789",  "0.0005",    "0.0625",    "33.333333",   "999.9994",  "-99.9994",
      "-100",      "1000",      "9999999",    "-12345678", "-12345.67", "-123456789",  "-0.125",
  };
  for (const char* text : kTyped) {
    const Number typed = TypedNumber(text);
    const PortableExtended v(typed);
    // Checks widening a Number and rounding it back, with no arithmetic between. The value is
    // passed as both operands only to fill the description, and the typed text names the case.
    CompareResult(tally, text, v, v, Hardware(typed), v);
  }
  return tally;
}

#endif

}  // namespace testing_support::differential
