// A stream of keys into the line editor, line after line. Whenever the editor asks for a key,
// the screen cursor stands on the screen and within 255 places of the line's start, and every
// cell has an attribute the program can have drawn; at every Enter the line holds at most
// 255 bytes, the screen shows it from its start and the cursor stands within it.
// Input: byte 0 picks the colours, bytes 1 and 2 the start place; then each byte is a typed
// byte, except 0xF0..0xFF, which take the next byte as a key without a character.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/keyboard.hpp"
#include "console/line_editor.hpp"
#include "console/program_stop.hpp"
#include "console/screen.hpp"
#include "support/doubles.hpp"

namespace {

constexpr std::uint8_t kScanCodes[] = {3,   15,  16,  30,  44,  59,  63,  68,  71,  72,  73,  75,  77,
                                           79,  80,  81,  82,  83,  84,  94,  104, 114, 115, 116, 117, 118,
                                           119, 120, 131, 132, 133, 134, 135, 140};

void Check(bool condition) {
  if (!condition) std::abort();
}

// The scripted keys, with the screen checked each time the keyboard takes or looks for one:
// the editor asks only between keys, with the screen showing its text and cursor.
class CheckedKeys final : public console::KeySource {
 public:
  CheckedKeys(const console::Screen& screen, const testing_support::RecordingDisplay& display)
      : screen_(screen), display_(display), attribute_(screen.attribute()) {}

  testing_support::ScriptedKeys& script() { return script_; }

  // Where the next line starts: the cursor's place, as the harness never leaves it past column 80.
  void StartLine() {
    start_ = CursorOffset();
    scrollsAtStart_ = display_.scrolls;
  }

  // The line Enter returned, against the screen.
  void CheckLine(const console::Text& line) const {
    Check(line.size() <= console::kLineLimit);
    const int start = LineStart();
    Check(start >= 0);
    for (std::size_t i = 0; i < line.size(); ++i)
      Check(screen_.frame().cells[static_cast<std::size_t>(start) + i].character == static_cast<std::uint8_t>(line[i]));
    Check(CursorOffset() - start <= static_cast<int>(line.size()));
  }

  console::Key WaitKey() override {
    CheckScreen();
    return script_.WaitKey();
  }
  std::optional<console::Key> PollKey() override {
    CheckScreen();
    return script_.PollKey();
  }

 private:
  int CursorOffset() const { return (screen_.row() - 1) * console::kColumns + screen_.column() - 1; }
  // A line that runs below the text window scrolls it, and its start moves up a row each time.
  int LineStart() const { return start_ - (display_.scrolls - scrollsAtStart_) * console::kColumns; }

  void CheckScreen() const {
    Check(screen_.row() >= 1 && screen_.row() <= console::kRows);
    Check(screen_.column() >= 1 && screen_.column() <= console::kColumns + 1);
    const int index = CursorOffset() - LineStart();
    Check(index >= 0 && index <= static_cast<int>(console::kLineLimit));
    for (const console::Cell& cell : screen_.frame().cells)
      Check(cell.attribute == attribute_ || cell.attribute == 0x07 || cell.attribute == 0x70);
  }

  const console::Screen& screen_;
  const testing_support::RecordingDisplay& display_;
  const std::uint8_t attribute_;
  testing_support::ScriptedKeys script_;
  int start_ = 0;
  int scrollsAtStart_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  testing_support::RecordingDisplay display;
  console::Screen screen(display);
  screen.SetColor(data[0] % 32, (data[0] >> 5) % 8);
  screen.ClearScreen();
  screen.Locate(1 + data[1] % 24, 1 + data[2] % 80);

  CheckedKeys checked(screen, display);
  console::Keyboard keyboard(checked);
  for (int n = 1; n <= 10; ++n) keyboard.DefineSoftKey(n, std::to_string(n) + "\r");
  testing_support::ScriptedKeys& keys = checked.script();
  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte >= 0xF0 && i + 1 < size) {
      const std::uint8_t pick = data[++i];
      if (byte == 0xFF) {
        keys.Press(pick % 2 ? console::Key::Unlisted() : console::Key::CtrlBreak());
      } else {
        keys.Press(console::Key::Scan(kScanCodes[pick % std::size(kScanCodes)]));
      }
    } else {
      keys.Press(console::Key::Char(byte == 0 ? 32 : byte));
    }
  }

  try {
    while (keys.remaining() > 0) {
      checked.StartLine();
      checked.CheckLine(console::EditLine(screen, keyboard));
      screen.NewLine();
    }
  } catch (const console::ProgramStop& stop) {
    Check(stop.reason == console::ProgramStop::Reason::Break);
  }
  return 0;
}
