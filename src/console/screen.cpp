/*
 * Edits a frame of character cells in memory, which reaches the display when Present is called.
 * Program text runs from PutText through PutChar to PutGlyph or NewLine, written at the cursor in
 * the current attribute and scrolling rows 1 to 24. ConsoleWrite has a position of its own, keeps
 * the colours already in the cells and scrolls all 25 rows. Printing text leaves that console
 * position behind; ClearScreen, Locate, PlaceInputCursor and key line redraws bring it back to the
 * cursor.
 */
#include "console/screen.hpp"

#include <algorithm>
#include <string>

#include "console/program_stop.hpp"

namespace console {

namespace {

constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kPlainAttribute = 0x07;
constexpr std::uint8_t kReversedOnBlack = 0x70;
constexpr std::uint8_t kArrowGlyph = 27;  // shown for a byte 13 in a key's label
constexpr int kTabWidth = 8;
constexpr int kKeyLineKeys = 10;
constexpr int kKeyLineStride = 8;  // number, field, one blank

// Bit 7 blinks, bits 4-6 the background (8 to 15 show as 0 to 7), bits 0-3 the foreground.
std::uint8_t MakeAttribute(int foreground, int background) {
  // Foreground 20 on background 9 gives 0x80 + 16 * 1 + 4 = 0x94: blinking colour 4 on background
  // 1.
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) + 16 * (background % 8) + foreground % 16);
}

// An omitted value passes, so callers can check optional arguments directly.
bool InRange(std::optional<int> value, int low, int high) { return !value || (*value >= low && *value <= high); }

}  // namespace

Screen::Screen(Display& display) : display_(display) {}

void Screen::FillRow(int row, std::uint8_t attribute) {
  for (int column = 1; column <= kColumns; ++column) frame_.at(row, column) = Cell{kBlank, attribute};
}

void Screen::ScrollTextWindow() {
  auto& cells = frame_.cells;
  // The destination starts before the source, so this overlapping forward copy reads each row
  // before overwriting it.
  std::copy(cells.begin() + kColumns, cells.begin() + kTextWindowBottom * kColumns, cells.begin());
  FillRow(kTextWindowBottom, attribute_);
  display_.NoteScroll();
}

void Screen::ClearScreen() {
  for (int row = 1; row <= kTextWindowBottom; ++row) FillRow(row, attribute_);
  if (keyLineOn_)
    DrawKeyLine();
  else
    FillRow(kRows, attribute_);
  frame_.cursorRow = 1;
  frame_.cursorColumn = 1;
  SetConsolePosition(1, 1);
}

void Screen::SetColor(std::optional<int> foreground, std::optional<int> background, std::optional<int> border) {
  // All checks come before the first assignment, so a refused call leaves the colours as they
  // were. Omitting all three values is refused too.
  if ((!foreground && !background && !border) || !InRange(foreground, 0, 31) || !InRange(background, 0, 15) ||
      !InRange(border, 0, 15))
    RaiseError(ErrorCode::IllegalFunctionCall);
  foreground_ = foreground.value_or(foreground_);
  background_ = background.value_or(background_);
  attribute_ = MakeAttribute(foreground_, background_);
}

void Screen::Locate(std::optional<int> row, std::optional<int> column) {
  // Row 25 can be addressed only while the key line is off.
  const int lastRow = keyLineOn_ ? kTextWindowBottom : kRows;
  if (!InRange(row, 1, lastRow) || !InRange(column, 1, kColumns)) RaiseError(ErrorCode::IllegalFunctionCall);
  frame_.cursorRow = row.value_or(frame_.cursorRow);
  // A full row leaves the cursor at column 81; when the column is omitted, that becomes 80.
  frame_.cursorColumn = column.value_or(std::min(frame_.cursorColumn, kColumns));
  SetConsolePosition(frame_.cursorRow, frame_.cursorColumn);
}

void Screen::PutText(std::string_view text) {
  if (text.empty()) return;
  const int room = kColumns + 1 - frame_.cursorColumn;
  // Text that does not fit in the rest of the row starts on a new one: at column 75 there is room
  // for 6 bytes, so 7 move down. From column 1 longer text just wraps in PutGlyph. Control bytes
  // count towards the size.
  if (static_cast<int>(text.size()) > room && frame_.cursorColumn != 1) NewLine();
  for (const char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Screen::PutLine(std::string_view text) {
  PutText(text);
  NewLine();
}

void Screen::PutGlyph(std::uint8_t byte) {
  // The wrap waits for the next glyph. An 80-byte PutLine from column 1 therefore advances one
  // row, not two, and filling row 24 does not scroll by itself.
  if (frame_.cursorColumn > kColumns) NewLine();
  frame_.at(frame_.cursorRow, frame_.cursorColumn) = Cell{byte, attribute_};
  ++frame_.cursorColumn;
}

void Screen::MoveCursorBy(int rows, int columns) {
  // The four cursor bytes stay inside the text window; past the edge counts as column 80.
  int row = std::min(frame_.cursorRow, kTextWindowBottom);
  int column = std::min(frame_.cursorColumn, kColumns) + columns;
  if (column > kColumns) {
    // At the window's last cell the cursor stays put instead of scrolling; row 1, column 1 stops a
    // step left in the same way.
    if (row == kTextWindowBottom) return;
    column = 1;
    ++row;
  } else if (column < 1) {
    if (row == 1) return;
    column = kColumns;
    --row;
  }
  row = std::clamp(row + rows, 1, kTextWindowBottom);
  frame_.cursorRow = row;
  frame_.cursorColumn = column;
}

void Screen::PutChar(std::uint8_t byte) {
  switch (byte) {
    case 7: Bell(); return;
    case 9:
      // Writes at least one blank, overwriting what is there: from column 3 it fills 3 to 8 and
      // stops at 9, and from 9 it goes on to 17.
      do PutGlyph(kBlank);
      while ((frame_.cursorColumn - 1) % kTabWidth != 0);
      return;
    // Either byte is a whole new line, so CR LF sent this way advances two rows, unlike in
    // ConsoleWrite.
    case 10:
    case 13: NewLine(); return;
    case 11:
      frame_.cursorRow = 1;
      frame_.cursorColumn = 1;
      return;
    case 12: ClearScreen(); return;
    case 28: MoveCursorBy(0, 1); return;
    case 29: MoveCursorBy(0, -1); return;
    case 30: MoveCursorBy(-1, 0); return;
    case 31: MoveCursorBy(1, 0); return;
    default: PutGlyph(byte); return;
  }
}

void Screen::NewLine() {
  frame_.cursorColumn = 1;
  // From row 25 the text goes on at row 24 after a scroll, and row 25 keeps its contents.
  if (frame_.cursorRow == kRows) frame_.cursorRow = kTextWindowBottom;
  if (frame_.cursorRow == kTextWindowBottom)
    ScrollTextWindow();
  else
    ++frame_.cursorRow;
}

void Screen::HideKeyLine() {
  if (!keyLineOn_) return;
  keyLineOn_ = false;
  FillRow(kRows, attribute_);
}

void Screen::DrawKeyLine() {
  const std::uint8_t reversed = background_ == 0 ? kReversedOnBlack : kPlainAttribute;
  for (int key = 0; key < kKeyLineKeys; ++key) {
    int column = key * kKeyLineStride + 1;
    const std::string number = std::to_string(key + 1);
    for (const char c : number) frame_.at(kRows, column++) = Cell{static_cast<std::uint8_t>(c), attribute_};
    const Text& label = keyLabels_[static_cast<std::size_t>(key)];
    const std::uint8_t fieldAttribute = label.empty() ? attribute_ : reversed;
    // A two-digit number takes a column from its field: keys 1 to 9 get 6 columns and key 10 gets
    // 5, so its closing blank falls on column 80. Longer labels are cut.
    const int fieldWidth = kKeyLineStride - 1 - static_cast<int>(number.size());
    for (int i = 0; i < fieldWidth; ++i) {
      std::uint8_t shown = kBlank;
      if (i < static_cast<int>(label.size())) {
        shown = static_cast<std::uint8_t>(label[static_cast<std::size_t>(i)]);
        if (shown == 13) shown = kArrowGlyph;
      }
      frame_.at(kRows, column++) = Cell{shown, fieldAttribute};
    }
    frame_.at(kRows, column) = Cell{kBlank, attribute_};
  }
}

void Screen::ToggleKeyLine(const std::array<Text, 12>& softTexts) {
  // Kept because ClearScreen redraws the key line without being given the texts.
  keyLabels_ = softTexts;
  keyLineOn_ = !keyLineOn_;
  if (keyLineOn_)
    DrawKeyLine();
  else
    FillRow(kRows, attribute_);
  SetConsolePosition(frame_.cursorRow, frame_.cursorColumn);
}

void Screen::RedrawKeyLine(const std::array<Text, 12>& softTexts) {
  keyLabels_ = softTexts;
  if (!keyLineOn_) return;
  DrawKeyLine();
  SetConsolePosition(frame_.cursorRow, frame_.cursorColumn);
}

void Screen::SetConsolePosition(int row, int column) {
  consoleRow_ = std::clamp(row, 1, kRows);
  consoleColumn_ = std::clamp(column, 1, kColumns + 1);
}

void Screen::ConsoleLineFeed() {
  if (consoleRow_ < kRows) {
    ++consoleRow_;
    return;
  }
  // Console output scrolls the whole screen, row 25 included.
  auto& cells = frame_.cells;
  std::copy(cells.begin() + kColumns, cells.end(), cells.begin());
  FillRow(kRows, kPlainAttribute);
}

void Screen::ConsoleWrite(std::string_view text) {
  // Starts afresh with each call, so a CR ending one call does not pair with an LF opening the
  // next.
  char previous = '\0';
  for (const char c : text) {
    if (c == '\r') {
      consoleColumn_ = 1;
    } else if (c == '\n') {
      ConsoleLineFeed();
      // CR LF also takes the text cursor to the start of its next row, stopping at row 24; a bare
      // LF moves the console row alone.
      if (previous == '\r') {
        frame_.cursorColumn = 1;
        frame_.cursorRow = std::min(frame_.cursorRow + 1, kTextWindowBottom);
      }
    } else {
      if (consoleColumn_ > kColumns) {
        consoleColumn_ = 1;
        ConsoleLineFeed();
      }
      frame_.at(consoleRow_, consoleColumn_).character = static_cast<std::uint8_t>(c);
      ++consoleColumn_;
    }
    previous = c;
  }
}

void Screen::MoveCursor(int row, int column) {
  frame_.cursorRow = std::clamp(row, 1, kRows);
  frame_.cursorColumn = std::clamp(column, 1, kColumns + 1);
}

void Screen::PlaceInputCursor(int row, int column) {
  MoveCursor(row, column);
  SetConsolePosition(frame_.cursorRow, frame_.cursorColumn);
}

void Screen::HandBack() {
  foreground_ = 7;
  background_ = 0;
  // Affects later writes only: rows 1 to 24 keep their colours. Present comes last so that the
  // frame sent includes all these changes.
  attribute_ = kPlainAttribute;
  keyLineOn_ = false;
  FillRow(kRows, kPlainAttribute);
  frame_.cursorShown = true;
  frame_.cursorShape = CursorShape::Underline;
  Present();
}

void Screen::ShowCursor(CursorShape shape) {
  frame_.cursorShown = true;
  frame_.cursorShape = shape;
}

void Screen::HideCursor() { frame_.cursorShown = false; }

void Screen::Bell() { display_.Bell(); }

void Screen::Present() { display_.Present(frame_); }

}  // namespace console
