/*
 * Runs the pricing program in-process against a scripted keyboard and reads back the frames and
 * printed bytes. The builder calls queue keys and marks in one script, which the program drains
 * through WaitKey and PollKey; a mark met by a waiting read can copy the display's last frame. The
 * script has to be queued before Run, which consumes it, and the snapshots, printer bytes and
 * outcome are examined afterwards.
 */
#include "support/pricing_fixture.hpp"

#include <algorithm>
#include <cstdio>

#include "pricing/flow.hpp"

namespace testing_support {

MarkedKeys& MarkedKeys::Type(std::string_view bytes) {
  for (const char c : bytes) script_.emplace_back(Key::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

MarkedKeys& MarkedKeys::Press(Key key) {
  script_.emplace_back(key);
  return *this;
}

MarkedKeys& MarkedKeys::Snap() {
  script_.emplace_back(Mark{true});
  return *this;
}

MarkedKeys& MarkedKeys::Pause() {
  script_.emplace_back(Mark{false});
  return *this;
}

// Marks are taken off the script only here, so several in a row all take effect at one wait,
// before the next key is returned. The address of a local serves as a sample of the stack depth.
Key MarkedKeys::WaitKey() {
  const char here = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&here);
  lowestStack = std::min(lowestStack, address);
  highestStack = std::max(highestStack, address);
  while (!script_.empty() && std::holds_alternative<Mark>(script_.front())) {
    if (std::get<Mark>(script_.front()).keepFrame) {
      snaps.push_back(display_.last);
      if (onSnap) onSnap();
    }
    script_.pop_front();
  }
  if (script_.empty()) {
    ranDry = true;
    return Key::CtrlBreak();
  }
  const Key key = std::get<Key>(script_.front());
  script_.pop_front();
  return key;
}

std::optional<Key> MarkedKeys::PollKey() {
  // A mark at the front stays queued: after Type("A").Snap().Type("B") polls give A and then
  // nothing, until a WaitKey takes the mark and returns B.
  if (script_.empty() || std::holds_alternative<Mark>(script_.front())) return std::nullopt;
  const Key key = std::get<Key>(script_.front());
  script_.pop_front();
  return key;
}

PricingRun::PricingRun(bool keyPrompt)
    : console(std::make_unique<console::Console>(display, keys, printer,
                                                 console::ConsoleOptions{.keyPromptWanted = keyPrompt})) {
  // Runs for a Snap but not for a Pause, so jobEndsAtSnap[i] belongs to snap(i). The callback
  // holds this object's address, so the run must stay where it was built.
  keys.onSnap = [this] { jobEndsAtSnap.push_back(printer.jobEnds); };
}

console::ProgramOutcome PricingRun::Run() {
  outcome = console::RunProgram(*console, pricing::Run);
  return outcome;
}

std::uint8_t Attr(const console::Frame& frame, int row, int column) { return frame.at(row, column).attribute; }

int AttrMismatch(const console::Frame& frame, int row, int column, int length, std::uint8_t attribute) {
  for (int c = column; c < column + length; ++c)
    if (frame.at(row, c).attribute != attribute) return c;
  return 0;
}

std::string Check(const console::Frame& frame, const std::vector<CellsAt>& expected) {
  std::string report;
  char buffer[160];
  for (const CellsAt& e : expected) {
    // Bytes are counted as cells, so a character spelled with two bytes would widen the span by
    // one column.
    const int length = static_cast<int>(e.text.size());
    const std::string shown = CellText(frame, e.row, e.column, length);
    if (shown != e.text) report += "at " + std::to_string(e.row) + "," + std::to_string(e.column) + ": \"" + shown +
                                   "\" instead of \"" + e.text + "\"\n";
    if (const int bad = AttrMismatch(frame, e.row, e.column, length, e.attribute); bad != 0) {
      std::snprintf(buffer, sizeof buffer, "at %d,%d: attribute %02X instead of %02X\n", e.row, bad,
                    Attr(frame, e.row, bad), e.attribute);
      report += buffer;
    }
  }
  return report;
}

std::vector<std::string> PrintedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "A\r\nB" gives A and B, "A\r\n" gives A and an empty piece, and empty input gives one empty
  // piece.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace testing_support
