#pragma once
// Whole-program runs of the pricing application in-process: scripted keys with snapshots of
// the screen, a recording display and printer, and cell readers for the frames.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "support/doubles.hpp"
#include "support/screen_text.hpp"

namespace testing_support {

// Keys in the order typed, with snapshot marks between them. A mark is where the user stops
// typing and looks: the screen shown at that wait is kept, and until the mark is passed
// nothing is waiting (a poll finds no key), so the keys after it are not typed ahead.
// When the script runs out, a waiting read gets Ctrl+Break.
class MarkedKeys final : public console::KeySource {
 public:
  explicit MarkedKeys(const RecordingDisplay& display) : display_(display) {}

  MarkedKeys& Type(std::string_view bytes);
  MarkedKeys& Line(std::string_view bytes) { return Type(bytes).Press(Key::Char(13)); }
  MarkedKeys& Press(Key key);
  MarkedKeys& Fn(int n) { return Press(Key::Scan(static_cast<std::uint8_t>(58 + n))); }  // F1..F10
  MarkedKeys& Snap();
  // A mark that keeps no frame: only a pause in the typing.
  MarkedKeys& Pause();

  Key WaitKey() override;
  std::optional<Key> PollKey() override;

  std::vector<console::Frame> snaps;
  std::function<void()> onSnap;  // runs at each mark, after the frame is kept
  bool ranDry = false;
  // The deepest stack address seen while the program waited for a key.
  std::uintptr_t lowestStack = UINTPTR_MAX;
  std::uintptr_t highestStack = 0;
  std::size_t remaining() const { return script_.size(); }

 private:
  struct Mark {
    bool keepFrame = true;
  };
  const RecordingDisplay& display_;
  std::deque<std::variant<Key, Mark>> script_;
};

// One run of the application.
class PricingRun {
 public:
  // keyPrompt: whether an error report or break is followed by "Hit any key to return to system".
  explicit PricingRun(bool keyPrompt = false);

  // Runs the program until it ends (by quitting, an error, or the script running out).
  console::ProgramOutcome Run();

  RecordingDisplay display;
  MarkedKeys keys{display};
  RecordingPrinter printer;
  std::unique_ptr<console::Console> console;
  console::ProgramOutcome outcome;

  const console::Frame& snap(std::size_t i) const { return keys.snaps.at(i); }
  const console::Frame& last() const { return display.last; }
  // The printer's job ends (byte counts) as they stood at each snapshot.
  std::vector<std::vector<std::size_t>> jobEndsAtSnap;
  std::string printed() const { return printer.text(); }
};

// Scripts for the way in: the title's Enter, then the menu choice.
inline MarkedKeys& PastTitle(MarkedKeys& keys) { return keys.Line("").Snap(); }

std::uint8_t Attr(const console::Frame& frame, int row, int column);
// 0 when every one of `length` cells from (row, column) has `attribute`, else the first column that has not.
int AttrMismatch(const console::Frame& frame, int row, int column, int length, std::uint8_t attribute);

// A text expected on the screen at (row, column) in one attribute.
struct CellsAt {
  int row;
  int column;
  std::string text;
  std::uint8_t attribute;
};
// An empty string when the frame has every expectation, else a description of each difference.
std::string Check(const console::Frame& frame, const std::vector<CellsAt>& expected);

// The printed bytes split into lines at CR LF (the last piece is what follows the last CR LF).
std::vector<std::string> PrintedLines(const std::string& bytes);

}  // namespace testing_support
