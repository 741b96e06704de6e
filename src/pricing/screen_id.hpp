#pragma once
// Which screen comes next. Every screen routine returns one; the loop in flow shows it.
#include <cstdint>

namespace pricing {

enum class CalculatorId : std::uint8_t { MarkupOnCost, MarkupOnSellingPrice, PresentMarkup, Markdown };

struct ScreenId {
  enum class Kind : std::uint8_t {
    Title,
    MainMenu,
    MainMenuHelp,
    AskPrintedCopy,  // for `calculator`
    CalculatorHelp,  // the help page of `calculator`, which leads into it
    Calculator,
    Quit,
  };
  Kind kind = Kind::Title;
  CalculatorId calculator = CalculatorId::MarkupOnCost;  // for the kinds that name one

  static constexpr ScreenId Of(Kind kind, CalculatorId calculator = CalculatorId::MarkupOnCost) {
    return {kind, calculator};
  }
  friend constexpr bool operator==(const ScreenId&, const ScreenId&) = default;
};

}  // namespace pricing
