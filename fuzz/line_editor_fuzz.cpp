// A stream of keys into the line editor, line after line, checking after every key that the
// text stays within 255 bytes, the cursor index within the text, the screen cursor on the
// screen and every cell in an attribute the program can have drawn.
// Input: byte 0 picks the colours, bytes 1 and 2 the start place; then each byte is a typed
// byte, except 0xF0..0xFF, which take the next byte as a key without a character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/keyboard.hpp"
#include "console/line_editor.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "support/doubles.hpp"

namespace {

constexpr std::uint8_t kExtendedCodes[] = {3,   15,  16,  30,  44,  59,  63,  68,  71,  72,  73,  75,  77,
                                           79,  80,  81,  82,  83,  84,  94,  104, 114, 115, 116, 117, 118,
                                           119, 120, 131, 132, 133, 134, 135, 140};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  testing_support::RecordingDisplay display;
  testing_support::ScriptedKeys keys;
  console::Screen screen(display);
  console::Keyboard keyboard(keys);
  for (int n = 1; n <= 10; ++n) keyboard.DefineSoftKey(n, std::to_string(n) + "\r");

  screen.SetColor(data[0] % 32, (data[0] >> 5) % 8);
  screen.ClearScreen();
  screen.Locate(1 + data[1] % 24, 1 + data[2] % 80);
  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte >= 0xF0 && i + 1 < size) {
      const std::uint8_t pick = data[++i];
      if (byte == 0xFF) {
        keys.Press(pick % 2 ? console::Key::Unknown() : console::Key::CtrlBreak());
      } else {
        keys.Press(console::Key::Ext(kExtendedCodes[pick % std::size(kExtendedCodes)]));
      }
    } else {
      keys.Press(console::Key::Char(byte == 0 ? 32 : byte));
    }
  }

  const std::uint8_t attribute = screen.attribute();
  const auto observe = [&](const console::Text& text, std::size_t cursorIndex) {
    Check(text.size() <= console::kLineLimit);
    Check(cursorIndex <= text.size());
    Check(screen.row() >= 1 && screen.row() <= 25);
    Check(screen.column() >= 1 && screen.column() <= 81);
    for (const console::Cell& cell : screen.frame().cells)
      Check(cell.attribute == attribute || cell.attribute == 0x07 || cell.attribute == 0x70);
  };
  try {
    while (keys.remaining() > 0) {
      const console::Text line = console::EditLine(screen, keyboard, observe);
      Check(line.size() <= console::kLineLimit);
      screen.NewLine();
    }
  } catch (const console::ProgramStop& stop) {
    Check(stop.reason == console::ProgramStop::Reason::Break);
  }
  return 0;
}
