#pragma once
// A real terminal emulator in memory (libvterm): bytes in, cells, colours, the cursor and the
// terminal's answers out. Rows and columns count from 1.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;

namespace testing_support {

struct TerminalCell {
  char32_t unicode = U' ';  // a cell never written reads as a blank
  std::uint8_t cp437 = 32;   // the code-page-437 byte whose glyph this is (0 when none)
  int foreground = -1;       // the colour as the program numbers them, -1 when it is none of the 16
  int background = -1;
  bool foregroundIndexed = false;  // sent as one of the 16 ANSI colours (not 24-bit)
  bool backgroundIndexed = false;
  bool blink = false;
  // The cell's attribute byte as the program makes them; 0xFFFF when a colour is unknown.
  unsigned attribute() const {
    if (foreground < 0 || background < 0 || background > 7) return 0xFFFF;
    return static_cast<unsigned>((blink ? 0x80 : 0) | (background << 4) | foreground);
  }
};

enum class TerminalCursorShape { Block, Underline, Bar, Unknown };

class VtermScreen {
 public:
  // `utf8` off: the emulator shows each byte as a character of its own, as a Latin-1 terminal.
  explicit VtermScreen(int rows = 25, int columns = 80, bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // Erased cells (ECH, EL, ED, inserted blanks and lines, the line a scroll brings in) take the
  // default colours instead of the pen's, as a terminal without back-colour erase (GNU screen)
  // fills them.
  void FillErasedWithDefaultColors() { defaultColorErase_ = true; }
  void Resize(int rows, int columns);

  TerminalCell at(int row, int column) const;
  // The row's cells as code-page-437 bytes, columns `from` to `to`.
  std::string Text(int row, int from = 1, int to = 80) const;
  bool Contains(int row, std::string_view text) const { return Text(row).find(text) != std::string::npos; }

  // The colours and blink the next character written would get.
  TerminalCell pen() const;

  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  TerminalCursorShape cursorShape() const { return cursorShape_; }
  bool cursorBlinks() const { return cursorBlink_; }
  int bells() const { return bells_; }

  // The cells written by the bytes fed since the last call.
  std::set<std::pair<int, int>> TakeDamage();
  // What the terminal answered to queries, since the last call.
  std::string TakeReplies();

 private:
  friend struct VtermCallbacks;
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, columns_;
  bool cursorVisible_ = true;
  TerminalCursorShape cursorShape_ = TerminalCursorShape::Block;
  bool cursorBlink_ = true;
  int bells_ = 0;
  std::set<std::pair<int, int>> damage_;
  std::string replies_;
  bool defaultColorErase_ = false;
  std::string pending_;  // with defaultColorErase_: an escape sequence not complete yet
};

}  // namespace testing_support
