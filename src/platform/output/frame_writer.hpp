#pragma once
// How to say a frame: over what the terminal shows, after the terminal's own scroll of the
// text window, or on a screen cleared in the frame's commonest blank colour, whichever is the
// fewest bytes; then each row by its plan. Planning is a pure function of what the terminal is
// known to show; writing sends the chosen plan and records what the terminal then shows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/frame.hpp"
#include "platform/output/known_terminal.hpp"
#include "platform/output/row_plan.hpp"

namespace platform {

// The terminal's modes that a plan depends on and may change.
struct TerminalModes {
  bool regionSet = false;       // the scroll region is the text window
  bool largerTerminal = false;  // the terminal is larger than the screen
};

struct FramePlan {
  enum class Start : std::uint8_t {
    AsShown,   // over what the terminal shows
    Scrolled,  // the text window scrolled up by `scrolls` rows first
    Cleared,   // the screen cleared in `blank` first
    Reset,     // the terminal cleared in its own colours, nothing of it known (a first frame
               // without a blank to clear in)
  };
  Start start = Start::AsShown;
  int scrolls = 0;
  std::uint8_t blank = 0;
  // Nothing of the terminal is trusted: the clear resets all of the pen first, and the scroll
  // region, whatever is known of them.
  bool fromScratch = false;
  std::vector<Op> ops;
  std::size_t bytes = 0;  // the whole plan's
};

struct FrameRequest {
  WriterSettings settings;
  TerminalModes modes;
  int scrolls = 0;                // the text window scrolled since the last frame
  bool fromScratch = false;       // nothing of the terminal is known: it is cleared first
  std::optional<ScreenPos> wait;  // where the cursor waits after the frame
  // A frame the terminal is known to show in full (every cell known and shown, as after the
  // frame before): the rows it has the same as the frame have nothing to send.
  const console::Frame* shown = nullptr;
};

FramePlan PlanFrame(const KnownTerminal& known, const console::Frame& frame, const FrameRequest& request);

// What the terminal shows after a plan's start (its scroll or clear), and what the start costs.
struct Started {
  KnownTerminal known;
  TerminalModes modes;
  std::size_t bytes = 0;
};
Started AfterStart(const FramePlan& plan, const KnownTerminal& known, const TerminalModes& modes,
                   const WriterSettings& settings);

// Sends the plan and records what the terminal then shows.
void WriteFrame(const FramePlan& plan, const console::Frame& frame, const WriterSettings& settings, std::string& out,
                KnownTerminal& known, TerminalModes& modes);

// Whether the plan keeps the cursor on its way from `from` to `wait`: nothing but the wait's
// row, never beyond either end. Such a frame (a typed character) need not hide the cursor.
bool StaysOnTheWay(const FramePlan& plan, ScreenPos from, ScreenPos wait);

}  // namespace platform
