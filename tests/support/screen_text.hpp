#pragma once
// Helpers for tests that look at the screen: a console built from the doubles, and the text
// and attributes of its cells.
#include <cstdint>
#include <functional>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "console/frame.hpp"
#include "support/doubles.hpp"

namespace testing_support {

// The characters of `length` cells from (row, column), as they stand.
std::string CellText(const console::Frame& frame, int row, int column, int length);
// A whole row without its trailing blanks.
std::string RowText(const console::Frame& frame, int row);
// All 25 rows, trailing blanks dropped, numbered: for failure messages.
std::string ScreenDump(const console::Frame& frame);
// Whether `length` cells from (row, column) all have the attribute.
bool AllAttribute(const console::Frame& frame, int row, int column, int length, std::uint8_t attribute);

// Keys that arrive in bursts: the keys of one burst are waiting together (typed ahead), and
// the next burst comes only when the program waits. Each wait records the frame the display
// showed at that moment, so a test sees the screen as the user saw it while typing.
class BurstKeys final : public console::KeySource {
 public:
  explicit BurstKeys(const RecordingDisplay& display) : display_(display) {}
  BurstKeys& Burst(std::string_view bytes);
  BurstKeys& Burst(std::initializer_list<console::Key> keys);

  console::Key WaitKey() override;
  std::optional<console::Key> PollKey() override;

  std::vector<console::Frame> seen;  // the frame shown at each wait

 private:
  const RecordingDisplay& display_;
  std::deque<std::deque<console::Key>> bursts_;
  std::deque<console::Key> current_;
};

// A console over scripted keys, a recording display and a recording printer. Type the keys
// first (keys.Line("25")...), then call the console or Run the application.
struct TestConsole {
  explicit TestConsole(console::ConsoleOptions consoleOptions = {}) : options(consoleOptions) {}

  console::ConsoleOptions options;
  RecordingDisplay display;
  ScriptedKeys keys;
  RecordingPrinter printer;
  console::Console console{display, keys, printer, options};

  const console::Frame& frame() const { return console.screen().frame(); }
  std::string Row(int row) const { return RowText(frame(), row); }
  std::string Cells(int row, int column, int length) const { return CellText(frame(), row, column, length); }
  std::uint8_t Char(int row, int column) const { return frame().at(row, column).character; }
  std::uint8_t Attr(int row, int column) const { return frame().at(row, column).attribute; }
  int CursorRow() const { return frame().cursorRow; }
  int CursorColumn() const { return frame().cursorColumn; }
  std::string Dump() const { return ScreenDump(frame()); }

  // Runs the application through the program's end.
  console::ProgramOutcome Run(const std::function<void(console::Console&)>& application) {
    return console::RunProgram(console, application);
  }
};

}  // namespace testing_support
