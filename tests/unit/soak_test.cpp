// A long session in-process: 100,000 screen transitions through the menu, all four
// calculators, another item and the help pages. However long the run, the stack stays as deep
// and the heap holds as much as after the first few screens.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pricing/flow.hpp"
#include "support/pricing_fixture.hpp"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator replaces malloc, and keeps its own count of the bytes in use.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace testing_support;
using pricing::ScreenId;

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// One item's lines for each calculator: description and its numbers, none of them an error.
const std::vector<std::vector<std::string>> kItems = {
    {"A", "1", "1"}, {"B", "10", "20"}, {"C", "10", "20"}, {"D", "10", "20", "5"}};

// Eleven transitions, ending at the menu with nothing left to type: calculator n with
// another item, the menu's help page, then the calculator's help page twice (from the menu and
// from its description) into the calculator, and back to the menu.
void ScriptRound(MarkedKeys& keys, int calculator) {
  const auto item = [&](const char* another) {
    for (const std::string& line : kItems[static_cast<std::size_t>(calculator - 1)]) keys.Line(line);
    keys.Line(another);
  };
  const std::string help = std::to_string(calculator + 6);
  keys.Line(std::to_string(calculator)).Line("N");
  item("Y");
  item("N");
  keys.Line("6").Line("").Pause();
  keys.Line(help).Line("").Pause();
  keys.Line(help).Line("").Pause();
  item("N");
}

struct Sample {
  long transitions;
  std::size_t heap;
  std::uintptr_t loopStack;        // a local of the observer: the loop's own frame
  std::uintptr_t keyWaitSpread;    // deepest minus shallowest key wait so far
};

TEST(Soak, HundredThousandTransitionsKeepStackAndHeapConstant) {
  constexpr long kTransitions = 100'000;
  const std::vector<long> checkpoints = {10'000, 50'000, kTransitions};

  PricingRun run;
  run.keys.Line("");  // the title's Enter, with no mark left behind
  long transitions = 0;
  int round = 0;
  bool quitting = false;
  std::vector<Sample> samples;
  const auto observe = [&](ScreenId screen) {
    const char here = 0;
    ++transitions;
    const bool due = samples.empty() ? screen.kind == ScreenId::Kind::MainMenu
                                     : samples.size() <= checkpoints.size() &&
                                           transitions >= checkpoints[samples.size() - 1];
    if (due)
      samples.push_back({transitions, HeapInUse(), reinterpret_cast<std::uintptr_t>(&here),
                         run.keys.highestStack - run.keys.lowestStack});
    // The script is typed a round at a time, so it holds no more at the end than at the start.
    if (screen.kind != ScreenId::Kind::MainMenu || run.keys.remaining() != 0 || quitting) return;
    if (transitions >= kTransitions) {
      run.keys.Line("5");
      quitting = true;
    } else {
      ScriptRound(run.keys, round++ % 4 + 1);
    }
  };
  // Reserved now, so the samples' own storage does not count as growth.
  samples.reserve(checkpoints.size() + 1);
  run.outcome = console::RunProgram(*run.console, [&](console::Console& c) { pricing::RunScreens(c, observe); });

  ASSERT_EQ(0, run.outcome.exitStatus);
  ASSERT_FALSE(run.keys.ranDry) << "the script went wrong at transition " << transitions;
  EXPECT_EQ("YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE", CellText(run.last(), 1, 10, 60));
  ASSERT_EQ(samples.size(), checkpoints.size() + 1);

  const Sample& start = samples.front();
  const Sample& first = samples[1];  // after 10,000: every screen and key wait has been seen
  constexpr std::size_t kHeapAllowance = 16 * 1024;
  for (const Sample& s : samples) {
    SCOPED_TRACE("after " + std::to_string(s.transitions) + " transitions");
    EXPECT_EQ(start.loopStack, s.loopStack) << "every screen is shown from the same frame";
    EXPECT_LE(s.heap, start.heap + kHeapAllowance) << "heap in use at the start: " << start.heap;
    if (s.transitions > first.transitions) {
      EXPECT_EQ(first.keyWaitSpread, s.keyWaitSpread);
    }
  }
  EXPECT_LT(first.keyWaitSpread, 16u * 1024u);
}

}  // namespace
