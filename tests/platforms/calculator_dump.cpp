// Runs the program in-process through the four calculators with scripted keys and a recording
// printer, and computes random operations, stores and formula steps with this machine's
// Extended; writes every screen kept, the printed bytes and every result to the file named on
// the command line. Two machines that write the same file show, print and compute the same.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/number.hpp"
#include "console/program_stop.hpp"
#include "pricing/formulas.hpp"
#include "support/extended_draws.hpp"
#include "support/pricing_fixture.hpp"

namespace {

using namespace testing_support;
using console::Extended;
using console::Number;
using differential::Check;

// Part of the file's content: two machines' files compare only if both were made with the same
// count.
constexpr int kCasesPerCheck = 5000;

// Two digits per byte in memory order, not value order: the 16-bit value 0x3FFF comes out as FF3F
// on a little-endian machine.
std::string Hex(const void* data, std::size_t size) {
  std::string text;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

// Writes the cursor's state, then a line per row: the character bytes raw, a blank, and two hex
// digits for each cell's attribute. A difference in colour alone therefore shows up too.
void WriteFrame(std::ostream& out, const std::string& label, const console::Frame& frame) {
  out << "frame " << label << " cursor " << frame.cursorRow << ',' << frame.cursorColumn
      << (frame.cursorShown ? " shown" : " hidden") << (frame.cursorShape == console::CursorShape::Block ? " block\n" : " underline\n");
  for (int row = 1; row <= console::kRows; ++row) {
    std::string characters;
    std::string attributes;
    for (int column = 1; column <= console::kColumns; ++column) {
      characters += static_cast<char>(frame.at(row, column).character);
      attributes += Hex(&frame.at(row, column).attribute, 1);
    }
    out << characters << ' ' << attributes << '\n';
  }
}

// Plays the script first, because the frames, the printed bytes and the exit status exist only
// after Run(). The count of keys left and the "ran dry" mark reveal a run that took more or fewer
// keys than its script holds, even when the last screens agree.
void WriteRun(std::ostream& out, const std::string& name, PricingRun& run) {
  run.Run();
  out << "run " << name << " exit " << run.outcome.exitStatus << " signal " << run.outcome.signal << " keys left "
      << run.keys.remaining() << (run.keys.ranDry ? " ran dry\n" : "\n");
  for (std::size_t i = 0; i < run.keys.snaps.size(); ++i) WriteFrame(out, name + " " + std::to_string(i), run.snap(i));
  WriteFrame(out, name + " last", run.last());
  out << "printed " << run.printer.bytes.size() << " bytes, jobs ended at";
  for (const std::size_t end : run.printer.jobEnds) out << ' ' << end;
  out << '\n' << run.printed() << "\nend of printed\n";
}

struct Item {
  const char* description;
  std::vector<const char*> amounts;
};

// One calculator with a printed copy: every item is printed, and the last one goes back to the menu.
void PriceItems(MarkedKeys& keys, const char* choice, const std::vector<Item>& items) {
  // Chooses the calculator, asks for the printed copy, keeps the printer-ready screen and confirms
  // it with Enter. The caller must have left the program at the main menu.
  keys.Line(choice).Line("Y").Snap().Line("").Pause();
  for (std::size_t i = 0; i < items.size(); ++i) {
    keys.Line(items[i].description);
    for (const char* amount : items[i].amounts) keys.Line(amount);
    // The first Y prints the item and the second answer says whether another follows: three items
    // end in Y, Y and N. That last N brings back the menu, where the next PriceItems call starts.
    keys.Snap().Line("Y").Line(i + 1 < items.size() ? "Y" : "N");
  }
  keys.Snap();
}

void WriteSessions(std::ostream& out) {
  {
    // All four calculators share this run, so fields left over from one are still in the state
    // when the next opens, as they are for a user.
    PricingRun run;
    PastTitle(run.keys).Line("6").Snap().Line("").Snap();  // the menu and its help page
    PriceItems(run.keys, "1",
               {{"WIDGET", {"19.99", "25"}},        {"CENTS", {"0.015", "33.3"}},
                {"LARGE", {"123456.78", "7.5"}},    {"NEGATIVE", {"-42.5", "12.5"}},
                {"TINY", {"1E-40", "50"}},          {"TOP OF 24 BITS", {"16777215", "0.1"}},
                {"TENTHS", {"0.1", "0.1"}},         {"NINES", {"999999.99", "99.99"}},
                {"THIRDS", {"3.3333333", "3"}},     {"HUGE", {"1E30", "1E5"}},
                {"ALL OFF", {"2.5", "-100"}}});
    PriceItems(run.keys, "2",
               {{"A", {"60", "100"}},           {"B", {"100", "60"}},       {"C", {"1", "100000"}},
                {"D", {"1", "1000001"}},        {"E", {"0.3", "0.7"}},      {"F", {"16777215", "16777216"}},
                {"G", {"1E-30", "3E-30"}},      {"H", {"12.34", "56.78"}}});
    PriceItems(run.keys, "3",
               {{"A", {"75", "100"}},  {"B", {"42.5", "42.5"}},  {"C", {"3", "7"}},
                {"D", {"0.07", "0.1"}}, {"E", {"1E20", "3E20"}}, {"F", {"123.45", "678.9"}}});
    PriceItems(run.keys, "4",
               {{"A", {"50", "100", "10"}}, {"B", {"50", "100", "0"}},     {"C", {"50", "100", "70"}},
                {"D", {"3", "7", "1"}},     {"E", {"0.1", "0.3", "0.01"}}, {"F", {"123.45", "678.9", "12.5"}}});
    run.keys.Line("5");
    WriteRun(out, "calculators", run);
  }
  const struct {
    const char* name;
    const char* choice;
    std::vector<const char*> amounts;
  } errors[] = {
      {"division by zero", "2", {"5", "0"}},
      {"zero over zero", "3", {"0", "0"}},
      {"overflow", "1", {"3E+38", "100"}},
      {"markdown over a cost of zero", "4", {"0", "10", "2"}},
  };
  // An error ends its run, so each case needs a fresh PricingRun. The first case enters 5 and then
  // a selling price of 0, which becomes the divisor.
  for (const auto& e : errors) {
    PricingRun run(/*keyPrompt=*/true);
    PastTitle(run.keys).Line(e.choice).Line("N").Line("ITEM");
    for (const char* amount : e.amounts) run.keys.Line(amount);
    // Keeps the screen with the error report, then sends Enter for the key prompt that keyPrompt
    // turns on.
    run.keys.Snap().Press(console::Key::Char(13));
    WriteRun(out, e.name, run);
  }
}

// The x87 encoding of a result, or "NaN" (whose payload the two types need not share).
std::string Encoding(const Extended& value) {
  // NaN is the one value that does not equal itself.
  if (!(value == value)) return "NaN";
  // Going through the portable type gives the same text whichever type Extended is here. On a
  // little-endian machine 1.0 becomes FF3F:0000000000000080, sign and exponent first.
  const console::PortableExtended p = differential::AsPortable(value);
  const std::uint64_t significand = p.significand();
  const std::uint16_t signExponent = p.signExponent();
  return Hex(&signExponent, 2) + ":" + Hex(&significand, 8);
}

// A value that cannot be stored ends in a ProgramStop. Its code is written in place of the bytes,
// so machines must agree on failures as well as on results.
std::string Stored(const Extended& value) {
  try {
    const Number n = console::Store(value);
    return Hex(&n, sizeof n);
  } catch (const console::ProgramStop& stop) {
    return "error " + std::to_string(static_cast<int>(stop.code));
  }
}

using Formula = void (*)(pricing::PricingState&);

// Call this only for the formula checks; WriteComputations takes out the operations and Store
// beforehand. A check without a case falls through to MarkdownNewSellingPrice, so a new formula
// needs its own case here.
Formula FormulaOf(Check check) {
  namespace f = pricing::formulas;
  switch (check) {
    case Check::MarkupOnCost: return f::MarkupOnCost;
    case Check::MarkupOnSellingPrice: return f::MarkupOnSellingPrice;
    case Check::PresentMarkup: return f::PresentMarkup;
    case Check::MarkdownPresentMarkup: return f::MarkdownPresentMarkup;
    case Check::Markdown: return f::Markdown;
    default: return f::MarkdownNewSellingPrice;
  }
}

// Holds every Number field of PricingState, inputs and results alike, so a formula that changes a
// field it should leave alone is seen. A field added to the state must be added here by hand.
std::string Numbers(const pricing::PricingState& s) {
  const Number values[] = {s.cost,          s.percentMarkup, s.sellingPrice,    s.markupFraction,
                           s.dollarMarkup,  s.markupOnCost,  s.markupOnSelling, s.presentMarkup,
                           s.desiredMarkdown, s.markupOnOriginalCost, s.markdownOnSellPrice, s.newSellingPrice};
  std::string text;
  for (const Number v : values) text += Hex(&v, sizeof v) + ' ';
  return text;
}

void WriteComputations(std::ostream& out) {
  for (const Check check : differential::kChecks) {
    // Each check has its own fixed seed, so drawing more cases for one does not shift the numbers
    // of the others. The seed depends on the check's enum value, so reordering the enum changes
    // the draws.
    differential::Random r(0xC0FFEE + static_cast<std::uint64_t>(check));
    out << "check " << differential::Name(check) << '\n';
    for (int i = 0; i < kCasesPerCheck; ++i) {
      if (differential::IsOperation(check)) {
        const auto [pa, pb] = differential::DrawOperands(check, r);
        const Extended a = differential::AsExtended(pa);
        const Extended b = differential::AsExtended(pb);
        // Division is what remains after the other three operations. The result is written both in
        // extended precision and as stored, which separates a difference in the arithmetic from
        // one in the rounding.
        const Extended result = check == Check::Add        ? a + b
                                : check == Check::Subtract ? a - b
                                : check == Check::Multiply ? a * b
                                                           : a / b;
        out << Encoding(a) << ' ' << Encoding(b) << ' ' << Encoding(result) << ' ' << Stored(result) << '\n';
      } else if (check == Check::Store) {
        const Extended v = differential::AsExtended(differential::DrawValueToStore(r));
        out << Encoding(v) << ' ' << Stored(v) << '\n';
      } else {
        pricing::PricingState s = differential::DrawFormulaInputs(check, r).inputs;
        out << Numbers(s);
        try {
          FormulaOf(check)(s);
          out << "-> " << Numbers(s) << '\n';
        } catch (const console::ProgramStop& stop) {
          // The state is written after a stop too, showing which fields the formula had already
          // set when it failed.
          out << "-> error " << static_cast<int>(stop.code) << ' ' << Numbers(s) << '\n';
        }
      }
    }
  }
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when the file could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  // Binary mode keeps the raw character and printer bytes, line ends among them, as they are.
  std::ofstream out(argv[1], std::ios::binary);
  WriteSessions(out);
  WriteComputations(out);
  // Closing before the test flushes the buffer, so a disk that fills up at the very end is still
  // reported. A failed open shows up in the same test.
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
