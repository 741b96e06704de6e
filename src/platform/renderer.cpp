#include "platform/renderer.hpp"

#include <algorithm>
#include <string_view>

#include "platform/cp437.hpp"

namespace platform {
namespace {

using console::Cell;
using console::CursorShape;
using console::Frame;
using console::kColumns;
using console::kRows;
using console::kTextWindowBottom;

struct Rgb {
  int r, g, b;
};
// The VGA text palette, in the program's colour order.
constexpr std::array<Rgb, 16> kVgaPalette{{{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00},
                                           {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                                           {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
                                           {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                           {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55},
                                           {0xFF, 0xFF, 0xFF}}};
// ANSI numbers the colours with red and blue swapped.
constexpr std::array<int, 8> kAnsiOrder{0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetPen = "\x1b[0m";
constexpr std::string_view kTextWindowRegion = "\x1b[1;24r";
constexpr std::string_view kResetRegion = "\x1b[r";
constexpr std::string_view kDefaultShape = "\x1b[0 q";
constexpr std::string_view kClearAll = "\x1b[2J";
// Below this many bytes of changes a clear cannot pay for itself.
constexpr std::size_t kClearWorthTrying = 64;

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendColor(std::string& out, ColorMode mode, int color, bool background) {
  if (!out.empty() && out.back() != '[') out += ';';
  if (mode == ColorMode::Truecolor) {
    const Rgb rgb = kVgaPalette[static_cast<std::size_t>(color)];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(out, rgb.r);
    out += ';';
    AppendNumber(out, rgb.g);
    out += ';';
    AppendNumber(out, rgb.b);
    return;
  }
  const int ansi = kAnsiOrder[static_cast<std::size_t>(color & 7)];
  AppendNumber(out, background ? 40 + ansi : (color >= 8 ? 90 : 30) + ansi);
}

// CSI n and the final byte; a 1 is left out, as the default.
void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

bool Blank(const Cell& cell) { return cell.character == ' ' || cell.character == 0 || cell.character == 255; }

// Cells from `column` to the end of the row all blank in one colour that an erase can give
// (an erase leaves no cell blinking).
bool BlankTail(const Frame& frame, int row, int column) {
  const std::uint8_t attribute = frame.at(row, column).attribute;
  if ((attribute & 0x80) != 0) return false;
  for (int c = column; c <= kColumns; ++c)
    if (!Blank(frame.at(row, c)) || frame.at(row, c).attribute != attribute) return false;
  return true;
}

// The most frequent colour of the blank cells that an erase can give.
std::optional<std::uint8_t> CommonestBlank(const Frame& frame) {
  std::array<int, 128> counts{};
  for (const Cell& cell : frame.cells)
    if (Blank(cell) && (cell.attribute & 0x80) == 0) ++counts[cell.attribute];
  const auto most = std::max_element(counts.begin(), counts.end());
  if (*most == 0) return std::nullopt;
  return static_cast<std::uint8_t>(most - counts.begin());
}

void AppendCup(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1 || column != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

}  // namespace

ColorMode ColorModeFor(const char* colorterm) {
  if (colorterm == nullptr) return ColorMode::Ansi16;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColorMode::Truecolor : ColorMode::Ansi16;
}

void Renderer::SetTerminalSize(int rows, int columns) {
  largerTerminal_ = rows > kRows || columns > kColumns;
}

void Renderer::NoteScroll() { ++pendingScrolls_; }

void Renderer::Bell() { ++pendingBells_; }

void Renderer::Present(const Frame& frame) {
  // The same frame again (the printer shows the screen before every byte) has nothing to send.
  if (!clearFirst_ && pendingScrolls_ == 0 && pendingBells_ == 0 && last_ && *last_ == frame) return;
  std::string body;
  if (clearFirst_) {
    // Whatever the terminal showed and whatever pen it had: the pen is reset and the whole
    // terminal cleared, in the screen's commonest blank colour when it has blank cells.
    clearFirst_ = false;
    pendingScrolls_ = 0;
    known_ = Known{};
    if (const auto blank = CommonestBlank(frame)) {
      ClearScreen(*blank, body, /*resetPen=*/true);
    } else {
      body += kResetPen;
      body += kClearAll;
    }
  }
  EmitScrolls(frame, body);
  EmitCells(frame, body);

  std::string out;
  if (!body.empty() && cursorVisible_) {
    out += kHideCursor;
    cursorVisible_ = false;
  }
  out += body;
  EmitCursor(frame, out);
  out.append(static_cast<std::size_t>(pendingBells_), '\a');
  pendingBells_ = 0;
  last_ = frame;
  if (!out.empty()) sink_.Write(out);
}

bool Renderer::Shows(const Frame& frame, int row, int column) const {
  const Shown& s = shown(row, column);
  const Cell& cell = frame.at(row, column);
  return s.known && s.cell.attribute == cell.attribute &&
         (s.cell.character == cell.character || (Blank(s.cell) && Blank(cell)));
}

void Renderer::EmitScrolls(const Frame& frame, std::string& out) {
  const int n = pendingScrolls_;
  pendingScrolls_ = 0;
  if (n == 0 || n >= kTextWindowBottom) return;  // nothing to keep: the cells are redrawn
  constexpr int window = kTextWindowBottom;
  // The terminal's own scroll pays only when more of what it shows then matches the frame
  // (a screen that is cleared and redrawn after the scroll gains nothing).
  int kept = 0, moved = 0;
  for (int row = 1; row <= window - n; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Shown& below = shown(row + n, column);
      const Shown& here = shown(row, column);
      moved += below.known && below.cell == frame.at(row, column) ? 1 : 0;
      kept += here.known && here.cell == frame.at(row, column) ? 1 : 0;
    }
  if (moved <= kept) return;
  for (int row = 1; row <= window; ++row)
    for (int column = 1; column <= kColumns; ++column)
      shown(row, column) = row + n <= window ? shown(row + n, column) : Shown{};
  if (!regionSet_) {
    out += kTextWindowRegion;  // also homes the cursor
    regionSet_ = true;
    known_.row = known_.column = 1;
  }
  MoveTo(window, 1, out);
  if (largerTerminal_) {  // the line scrolled in is filled in the pen's colours, beyond column 80 too
    out += kResetPen;
    known_.pen.reset();
  }
  out.append(static_cast<std::size_t>(n), '\n');
}

void Renderer::EmitCells(const Frame& frame, std::string& out) {
  const Known before = known_;
  std::string changes;
  for (int row = 1; row <= kRows; ++row) EmitRow(frame, row, changes);
  // When much changed, a screen cleared in its commonest blank colour may be drawn for less:
  // then only the cells that are not that blank are written.
  if (changes.size() > kClearWorthTrying) {
    if (const auto blank = CommonestBlank(frame)) {
      Known changed = known_;
      known_ = before;
      std::string cleared;
      ClearScreen(*blank, cleared);
      for (int row = 1; row <= kRows; ++row) EmitRow(frame, row, cleared);
      if (cleared.size() < changes.size()) {
        out += cleared;
        return;
      }
      known_ = changed;
    }
  }
  out += changes;
}

void Renderer::EmitRow(const Frame& frame, int row, std::string& out) {
  for (int column = 1; column <= kColumns; ++column) {
    if (Shows(frame, row, column)) continue;
    if (BlankTail(frame, row, column)) {
      EmitTail(frame, row, column, out);
      return;
    }
    const Cell& cell = frame.at(row, column);
    MoveTo(row, column, out);
    SetAttribute(cell.attribute, out);
    out += Cp437Glyph(cell.character);
    shown(row, column) = {cell, true};
    ++known_.column;
  }
}

// The rest of the row from `column` is blank in one colour: erased to column 80 in that colour,
// or written cell by cell, whichever is shorter.
void Renderer::EmitTail(const Frame& frame, int row, int column, std::string& out) {
  const int startRow = known_.row, startColumn = known_.column;
  const std::optional<std::uint8_t> startPen = known_.pen;
  std::string written;
  for (int c = column; c <= kColumns; ++c) {
    if (Shows(frame, row, c)) continue;
    MoveTo(row, c, written);
    SetAttribute(frame.at(row, c).attribute, written);
    written += Cp437Glyph(frame.at(row, c).character);
    shown(row, c) = {frame.at(row, c), true};
    known_.column = c + 1;
  }
  const int writtenColumn = known_.column;
  const std::optional<std::uint8_t> writtenPen = known_.pen;

  known_.row = startRow;
  known_.column = startColumn;
  known_.pen = startPen;
  std::string erased;
  MoveTo(row, column, erased);
  SetAttribute(frame.at(row, column).attribute, erased);
  // The cells up to column 80 only: on a wider terminal the rest of the line is not the screen's.
  AppendCsi(erased, kColumns + 1 - column, 'X');
  if (written.size() <= erased.size()) {
    known_.row = row;
    known_.column = writtenColumn;
    known_.pen = writtenPen;
    out += written;
  } else {
    out += erased;
  }
}

// The whole terminal blank in `attribute` (the cursor stays where it is).
void Renderer::ClearScreen(std::uint8_t attribute, std::string& out, bool resetPen) {
  for (Shown& s : known_.cells) s = {Cell{' ', attribute}, true};
  if (!largerTerminal_) {
    SetAttribute(attribute, out, resetPen);
    out += kClearAll;
    return;
  }
  // The whole terminal in its own colours, then the screen's cells row by row in the attribute.
  out += kResetPen;
  out += kClearAll;
  known_.pen.reset();
  const int row = known_.row, column = known_.column;
  SetAttribute(attribute, out);
  for (int r = 1; r <= kRows; ++r) {
    MoveTo(r, 1, out);
    AppendCsi(out, kColumns, 'X');
  }
  if (row >= 1 && column >= 1) MoveTo(row, column, out);
}

void Renderer::EmitCursor(const Frame& frame, std::string& out) {
  if (!frame.cursorShown) {
    if (cursorVisible_) {
      out += kHideCursor;
      cursorVisible_ = false;
    }
    return;
  }
  const int column = frame.cursorColumn > kColumns ? kColumns : frame.cursorColumn;
  MoveTo(frame.cursorRow, column, out);
  if (shape_ != frame.cursorShape) {
    out += frame.cursorShape == CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
    shape_ = frame.cursorShape;
  }
  // A new input starts (the cursor appears, or on another row): what is typed next takes the
  // prompt's colours, which a character under the cursor shows (a blank's colours may be older),
  // so the pen is set now and not with the first typed byte.
  if (!last_ || !last_->cursorShown || last_->cursorRow != frame.cursorRow) {
    const Cell& under = frame.at(frame.cursorRow, column);
    if (!Blank(under)) SetAttribute(under.attribute, out);
  }
  if (!cursorVisible_) {
    out += kShowCursor;
    cursorVisible_ = true;
  }
}

// The shortest of the moves that are sure to land: an absolute position, or (from a known
// place) a carriage return, CR LF above the text window's bottom (which never scrolls), a move
// along the row or the column, or the unchanged cells between written again. A lone LF is not
// used: the terminal may turn it into CR LF.
void Renderer::MoveTo(int row, int column, std::string& out) {
  const int fromRow = known_.row, fromColumn = known_.column;
  known_.row = row;
  known_.column = column;
  if (row == fromRow && column == fromColumn) return;
  std::string best;
  AppendCup(best, row, column);
  if (fromRow < 1) {
    out += best;
    return;
  }
  const bool columnSure = fromColumn >= 1 && fromColumn <= kColumns;
  const auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  // From a known row, to `column` on it.
  const auto columnMove = [&](std::string prefix, bool sure) {
    if (sure && fromColumn == column) return prefix;
    std::string move = prefix;
    if (column == 1) {
      move += '\r';
    } else {
      AppendCsi(move, column, 'G');
    }
    if (sure && fromColumn != column) {
      std::string relative = prefix;
      AppendCsi(relative, column > fromColumn ? column - fromColumn : fromColumn - column, column > fromColumn ? 'C' : 'D');
      if (relative.size() < move.size()) move = std::move(relative);
    }
    return move;
  };
  if (row == fromRow) {
    consider(columnMove("", columnSure));
    if (columnSure && column > fromColumn) {
      std::string again;
      bool possible = true;
      for (int c = fromColumn; possible && c < column; ++c) {
        const Shown& s = shown(row, c);
        possible = s.known && s.cell.attribute == known_.pen;
        if (possible) again += Cp437Glyph(s.cell.character);
      }
      if (possible) consider(std::move(again));
    }
  } else {
    // A move down stops at the text window's bottom margin, so it never goes on to the key line.
    std::string vertical;
    AppendCsi(vertical, row, 'd');
    if (row <= kTextWindowBottom || fromRow > kTextWindowBottom) {
      std::string relative;
      AppendCsi(relative, row > fromRow ? row - fromRow : fromRow - row, row > fromRow ? 'B' : 'A');
      if (relative.size() < vertical.size()) vertical = std::move(relative);
    }
    consider(columnMove(vertical, columnSure));
    if (row == fromRow + 1 && column == 1 && fromRow < kTextWindowBottom) consider("\r\n");
  }
  out += best;
}

void Renderer::SetAttribute(std::uint8_t attribute, std::string& out, bool resetPen) {
  const std::optional<std::uint8_t> pen = resetPen ? std::nullopt : known_.pen;
  if (pen == attribute) return;
  // Only the parts that differ from the pen are sent.
  const auto foreground = [](int a) { return a & 0x0F; };
  const auto background = [](int a) { return (a >> 4) & 0x07; };
  const auto blink = [](int a) { return a >> 7; };
  const int old = pen.value_or(-1);
  std::string sgr = "\x1b[";
  if (resetPen) sgr += '0';  // whatever else the pen had (bold, reverse, ...) goes too
  if (!pen || foreground(old) != foreground(attribute)) AppendColor(sgr, mode_, foreground(attribute), false);
  if (!pen || background(old) != background(attribute)) AppendColor(sgr, mode_, background(attribute), true);
  if (!pen || blink(old) != blink(attribute)) {
    if (sgr.back() != '[') sgr += ';';
    sgr += blink(attribute) != 0 ? "5" : "25";
  }
  sgr += 'm';
  out += sgr;
  known_.pen = attribute;
}

void Renderer::Repaint() {
  clearFirst_ = true;
  cursorVisible_ = true;
  shape_.reset();
  if (!last_) return;
  const Frame frame = *last_;
  last_.reset();  // so the cursor's pen is set again as well
  Present(frame);
}

void Renderer::Restore() {
  std::string out{kResetPen};
  if (regionSet_) out += kResetRegion;  // homes the cursor, so the cursor is placed after it
  if (last_) {
    const int column = last_->cursorColumn > kColumns ? kColumns : last_->cursorColumn;
    AppendCup(out, last_->cursorRow, column);
  }
  out += kDefaultShape;
  out += kShowCursor;
  sink_.Write(out);
  regionSet_ = false;
  known_.pen.reset();
  known_.row = known_.column = 0;
  cursorVisible_ = true;
  shape_.reset();
}

std::string_view Renderer::CrashRestoreBytes() { return "\x1b[0m\x1b[r\x1b[25;1H\r\n\x1b[0 q\x1b[?25h"; }

}  // namespace platform
