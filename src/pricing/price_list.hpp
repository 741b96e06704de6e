#pragma once
// The printed price lists: a heading per list, one line per printed item.
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "pricing/formulas.hpp"
#include "pricing/state.hpp"

namespace pricing {

inline constexpr int kHeadingWidth = 79;

// One line of a list's column headings, as long as the rules around it.
struct HeadingLine {
  consteval HeadingLine(std::string_view line) : text(line) {
    if (line.size() != kHeadingWidth) throw "a heading line is 79 characters";
  }
  std::string_view text;
};

// One field of a printed item line: PrinterTab(column), then one PrinterPut.
struct ItemField {
  enum class Kind : std::uint8_t { Text, Picture, PlainPercent };
  int column = 1;
  Kind kind = Kind::Text;
  Field field = {};
  std::string_view pattern = {};
};

// A calculator's list: its title, the heading lines over its columns and the fields of an
// item line, each under its heading.
struct PriceList {
  std::string_view title;
  std::vector<HeadingLine> heading;
  std::vector<ItemField> item;
  Formula itemFormula = nullptr;  // values only the printed line needs
};

// Asks for the printer to be made ready (over the printed-copy question) and prints the
// list's title, rules and column headings.
void PriceListHeader(console::Console& console, PricingState& state, const PriceList& list);

// Prints the list's item line for the values in `state`.
void PriceListItem(console::Console& console, PricingState& state, const PriceList& list);

}  // namespace pricing
