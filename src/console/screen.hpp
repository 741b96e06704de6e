#pragma once
// The 80x25 character-cell screen: cells, cursor, current colours, the scrolling text window
// (rows 1 to 24) and the key line (row 25). Every visible effect goes through here.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/display.hpp"
#include "console/frame.hpp"
#include "console/text.hpp"

namespace console {

class Screen {
 public:
  explicit Screen(Display& display);

  void ClearScreen();
  // Omitted values keep the current ones; out-of-range values raise "Illegal function call".
  // A text screen has no border to colour: its value is only checked.
  void SetColor(std::optional<int> foreground, std::optional<int> background, std::optional<int> border = {});
  void Locate(std::optional<int> row, std::optional<int> column);
  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  void PutChar(std::uint8_t byte);
  void NewLine();
  void HideKeyLine();

  // The key line (row 25) with the function keys' soft texts; drawn while it is on.
  bool keyLineOn() const { return keyLineOn_; }
  void ToggleKeyLine(const std::array<Text, 12>& softTexts);
  void RedrawKeyLine(const std::array<Text, 12>& softTexts);  // when on; after a soft key changes

  // The place the error report and "*Break*" are written from (see program_end): where the
  // cursor was last put by ClearScreen or Locate, by a redraw of the key line, or by a line
  // input (PlaceInputCursor).
  int consoleRow() const { return consoleRow_; }
  int consoleColumn() const { return consoleColumn_; }
  // Console output: a character into the cell at the console position, keeping its colours;
  // CR and LF move the position, an LF on row 25 scrolls all 25 rows.
  void ConsoleWrite(std::string_view text);

  // Moves the cursor without the checks of Locate and without moving the console position;
  // the line editor writes its line with it.
  void MoveCursor(int row, int column);
  // Puts a line input's cursor where it edits, and the console position with it.
  void PlaceInputCursor(int row, int column);
  // Rows 2 to 24 move up to rows 1 to 23 and row 24 is blanked in the current attribute.
  void ScrollTextWindow();
  // The screen as the program leaves it: colours 7 on 0, row 25 blank in 0x07 and the
  // cursor shown where it stands, presented.
  void HandBack();

  void ShowCursor(CursorShape shape);
  void HideCursor();
  void Bell();
  // Sends the frame to the display.
  void Present();

  const Frame& frame() const { return frame_; }
  int row() const { return frame_.cursorRow; }
  int column() const { return frame_.cursorColumn; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const { return attribute_; }

 private:
  void PutGlyph(std::uint8_t byte);
  void FillRow(int row, std::uint8_t attribute);
  void DrawKeyLine();
  void ConsoleLineFeed();
  void MoveCursorBy(int rows, int columns);
  void SetConsolePosition(int row, int column);

  Display& display_;
  Frame frame_{};
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 0x07;
  bool keyLineOn_ = false;
  int consoleRow_ = 1;
  int consoleColumn_ = 1;
  std::array<Text, 12> keyLabels_{};  // the soft texts the key line shows
};

}  // namespace console
