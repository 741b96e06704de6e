// A long run through many screens: the screen loop does not grow the stack, and the run
// completes.
#include <gtest/gtest.h>

#include <cstdint>

#include "pricing/flow.hpp"
#include "support/pricing_fixture.hpp"

namespace {

using namespace testing_support;

TEST(ScreenLoop, ManyTransitionsDoNotGrowTheStack) {
  PricingRun run;
  PastTitle(run.keys);
  constexpr int kRounds = 1000;
  for (int i = 0; i < kRounds; ++i) {
    run.keys.Line("1").Line("N");                                  // menu, printed copy, calculator
    run.keys.Line("A").Line("1").Line("1").Line("Y");              // another item: the calculator again
    run.keys.Line("A").Line("1").Line("1").Line("N");              // back to the menu
    run.keys.Line("6").Line("").Pause();                           // menu help and back
    run.keys.Line("7").Line("").Pause();                           // calculator help into the calculator
    run.keys.Line("7").Line("").Pause();                           // the description opens the help again
    run.keys.Line("B").Line("2").Line("2").Line("N");              // and back to the menu
  }
  run.keys.Line("5");

  long transitions = 0;
  std::uintptr_t lowest = UINTPTR_MAX;
  std::uintptr_t highest = 0;
  const auto observe = [&](pricing::ScreenId) {
    const char here = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&here);
    lowest = std::min(lowest, address);
    highest = std::max(highest, address);
    ++transitions;
  };
  run.outcome = console::RunProgram(*run.console, [&](console::Console& c) { pricing::RunScreens(c, observe); });

  EXPECT_EQ(0, run.outcome.exitStatus);
  EXPECT_FALSE(run.keys.ranDry);
  EXPECT_EQ("YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE", CellText(run.last(), 1, 10, 60));
  EXPECT_EQ(2 + 11L * kRounds + 1, transitions);  // title, menu, eleven per round, quit
  // Every screen is shown from the same frame of the loop...
  EXPECT_EQ(lowest, highest);
  // ...and every key is read at the same few depths, however many screens came before.
  EXPECT_LT(run.keys.highestStack - run.keys.lowestStack, 16u * 1024u);
}

}  // namespace
