#include "pricing/flow.hpp"

#include "pricing/calculator.hpp"
#include "pricing/help.hpp"
#include "pricing/main_menu.hpp"
#include "pricing/state.hpp"
#include "pricing/title.hpp"

namespace pricing {

namespace {

// Shows one screen and returns the next. Screens never call one another, so however long
// the run, the stack stays as deep as one screen.
ScreenId Show(console::Console& console, PricingState& state, ScreenId screen) {
  using Kind = ScreenId::Kind;
  switch (screen.kind) {
    case Kind::Title: return TitleScreen(console, state);
    case Kind::MainMenu: return MainMenu(console, state);
    case Kind::MainMenuHelp:
      HelpScreen(console, state, MainMenuHelpPage());
      return ScreenId::Of(Kind::MainMenu);
    case Kind::AskPrintedCopy: return AskPrintedCopy(console, state, screen.calculator);
    case Kind::CalculatorHelp:
      HelpScreen(console, state, CalculatorHelpPage(screen.calculator));
      return ScreenId::Of(Kind::Calculator, screen.calculator);
    case Kind::Calculator: return CalculatorScreen(console, state, Describe(screen.calculator));
    case Kind::Quit: QuitScreen(console);
  }
  return ScreenId::Of(Kind::MainMenu);
}

}  // namespace

void Run(console::Console& console) { RunScreens(console, {}); }

void RunScreens(console::Console& console, const std::function<void(ScreenId)>& observe) {
  PricingState state;
  ScreenId screen = ScreenId::Of(ScreenId::Kind::Title);
  for (;;) {
    if (observe) observe(screen);
    screen = Show(console, state, screen);
  }
}

}  // namespace pricing
