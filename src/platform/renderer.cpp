#include "platform/renderer.hpp"

#include <cerrno>
#include <string_view>

#include <poll.h>
#include <unistd.h>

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
constexpr std::string_view kClear = "\x1b[H\x1b[2J";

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

void FdSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

ColorMode ColorModeFor(const char* colorterm) {
  if (colorterm == nullptr) return ColorMode::Ansi16;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColorMode::Truecolor : ColorMode::Ansi16;
}

void Renderer::NoteScroll() { ++pendingScrolls_; }

void Renderer::Bell() { ++pendingBells_; }

void Renderer::Present(const Frame& frame) {
  std::string body;
  if (clearFirst_) {
    body += kResetPen;
    body += kClear;
    clearFirst_ = false;
    pendingScrolls_ = 0;
    row_ = column_ = 1;
    pen_.reset();
    for (Shown& s : shown_) s.known = false;
  }
  EmitScrolls(body);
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

void Renderer::EmitScrolls(std::string& out) {
  const int n = pendingScrolls_;
  pendingScrolls_ = 0;
  if (n == 0) return;
  constexpr int window = kTextWindowBottom;
  // What the terminal shows moves up with its own scroll; the rows that come in are redrawn.
  for (int row = 1; row <= window; ++row)
    for (int column = 1; column <= kColumns; ++column)
      shown(row, column) = row + n <= window ? shown(row + n, column) : Shown{};
  if (n >= window) return;  // all redrawn anyway
  if (!regionSet_) {
    out += kTextWindowRegion;  // also homes the cursor
    regionSet_ = true;
    row_ = column_ = 1;
  }
  MoveTo(window, 1, out);
  out.append(static_cast<std::size_t>(n), '\n');
}

void Renderer::EmitCells(const Frame& frame, std::string& out) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = frame.at(row, column);
      Shown& s = shown(row, column);
      if (s.known && s.cell == cell) continue;
      MoveTo(row, column, out);
      SetAttribute(cell.attribute, out);
      out += Cp437Glyph(cell.character);
      s = {cell, true};
      ++column_;
    }
  }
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
  if (!cursorVisible_) {
    // An input starts: what is typed next usually takes the colours of the cell the cursor
    // stands on (the prompt's colours), so the pen is set now, not with every typed byte.
    if (!last_ || !last_->cursorShown) SetAttribute(frame.at(frame.cursorRow, column).attribute, out);
    out += kShowCursor;
    cursorVisible_ = true;
  }
}

void Renderer::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ >= 1 && column_ <= kColumns && column > column_) {
    const int gap = column - column_;
    // A few unchanged cells in the current pen are cheaper to write again than to skip.
    bool rewrite = gap <= 3;
    for (int c = column_; rewrite && c < column; ++c) {
      const Shown& s = shown(row, c);
      rewrite = s.known && s.cell.attribute == pen_ && Cp437Glyph(s.cell.character).size() == 1;
    }
    if (rewrite) {
      for (int c = column_; c < column; ++c) out += Cp437Glyph(shown(row, c).cell.character);
    } else if (gap == 1) {
      out += "\x1b[C";
    } else {
      out += "\x1b[";
      AppendNumber(out, gap);
      out += 'C';
    }
  } else if (row == row_ && column == 1 && column_ >= 1) {
    out += '\r';
  } else if (row == row_ + 1 && column == 1 && row_ >= 1 && row_ < kTextWindowBottom) {
    out += "\r\n";  // a line feed above the bottom of the text window never scrolls
  } else {
    AppendCup(out, row, column);
  }
  row_ = row;
  column_ = column;
}

void Renderer::SetAttribute(std::uint8_t attribute, std::string& out) {
  if (pen_ == attribute) return;
  // Only the parts that differ from the pen are sent.
  const auto foreground = [](int a) { return a & 0x0F; };
  const auto background = [](int a) { return (a >> 4) & 0x07; };
  const auto blink = [](int a) { return a >> 7; };
  const int old = pen_.value_or(-1);
  std::string sgr = "\x1b[";
  if (!pen_ || foreground(old) != foreground(attribute)) AppendColor(sgr, mode_, foreground(attribute), false);
  if (!pen_ || background(old) != background(attribute)) AppendColor(sgr, mode_, background(attribute), true);
  if (!pen_ || blink(old) != blink(attribute)) {
    if (sgr.back() != '[') sgr += ';';
    sgr += blink(attribute) != 0 ? "5" : "25";
  }
  sgr += 'm';
  out += sgr;
  pen_ = attribute;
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
  pen_.reset();
  cursorVisible_ = true;
  shape_.reset();
}

std::string_view Renderer::CrashRestoreBytes() { return "\x1b[0m\x1b[r\x1b[25;1H\r\n\x1b[0 q\x1b[?25h"; }

}  // namespace platform
