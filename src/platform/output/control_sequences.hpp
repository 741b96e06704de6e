#pragma once
// Every control sequence the program writes to the terminal, in one place: the screen's (the
// renderer's frames and the way the screen is given back), the keyboard's modes and protocol,
// the start-up queries and the window-size request. Each is a constant or is written by one
// function into either a string (the bytes) or a ByteCount (how many they are), so that what
// a plan is reckoned to cost is exactly what it sends.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/frame.hpp"
#include "platform/cp437.hpp"
#include "platform/output/dialect.hpp"

namespace platform {

// Counts bytes instead of keeping them.
struct ByteCount {
  std::size_t bytes = 0;
  ByteCount& operator+=(char) {
    ++bytes;
    return *this;
  }
  ByteCount& operator+=(std::string_view text) {
    bytes += text.size();
    return *this;
  }
};

template <typename Out>
concept SequenceOut = requires(Out& out, char c, std::string_view s) {
  out += c;
  out += s;
};

// Counts what `write(out)` would send.
template <typename Write>
std::size_t CountOf(Write&& write) {
  ByteCount count;
  write(count);
  return count.bytes;
}

namespace sequences {

// The screen.
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetPen = "\x1b[0m";
inline constexpr std::string_view kTextWindowRegion = "\x1b[1;24r";  // also homes the cursor
inline constexpr std::string_view kResetRegion = "\x1b[r";           // also homes the cursor
inline constexpr std::string_view kClearAll = "\x1b[2J";
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";  // in the pen's colours
// The cursor on the first column below the screen, where the shell writes after a stop or a
// crash.
inline constexpr std::string_view kBelowTheScreen = "\x1b[25;1H\r\n";

// The keyboard. Cursor keys in normal mode (DECCKM off) and the keypad numeric (DECKPNM): then
// ESC O C and ESC O D can only be PuTTY's Ctrl+Right and Ctrl+Left, and no keypad sends SS3
// digits (in keypad-transmit mode PuTTY's keypad 1 is SS3 q, rxvt's keypad End: see the
// recordings in tests/data/emulator_keys). The kitty keyboard protocol is pushed with the flag
// that disambiguates the escape codes, and popped again.
inline constexpr std::string_view kKeyboardModes = "\x1b[?1l\x1b>";
inline constexpr std::string_view kPushKeyboardProtocol = "\x1b[>1u";
inline constexpr std::string_view kPopKeyboardProtocol = "\x1b[<u";

// The start-up queries: the keyboard-protocol query, then (when the keyboard's terminal is the
// screen) the REP probe, and last the primary device attributes request, which every terminal
// answers after the others. The probe writes a glyph (─) at the top left and asks for it twice
// more with REP (CSI 2 b), then for the cursor's place: a terminal that repeats it reports its
// cursor three columns on. The first frame, which follows at once, clears the screen, probe
// included.
inline constexpr std::string_view kKeyboardProtocolQuery = "\x1b[?u";
inline constexpr std::string_view kRepeatProbe = "\x1b[1;1H\xe2\x94\x80\x1b[2b\x1b[6n";
inline constexpr std::string_view kDeviceAttributesRequest = "\x1b[c";
// The cursor style the terminal has (DECRQSS for DECSCUSR), given back at the end; a terminal
// that has DECSCUSR answers DCS 1 $ r Ps SP q ST.
inline constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";
// Whether the terminal shows UTF-8: é, two bytes in UTF-8, at the top left and a report of
// the cursor's place. A UTF-8 terminal reports column 2; one that shows each byte as a
// character of its own (Latin-1, or no UTF-8 mode) reports column 3. Sent just before the REP
// probe, which writes over it.
inline constexpr std::string_view kUtf8Probe = "\x1b[1;1H\xc3\xa9\x1b[6n";
// A request for the cursor's place alone: its answer (CSI row ; column R) is one that no glyph
// shown as bytes can make the terminal send, so it marks the end of what was answered before.
inline constexpr std::string_view kCursorReportRequest = "\x1b[6n";

template <SequenceOut Out>
void Number(Out& out, int n) {
  std::array<char, 12> digits{};
  std::size_t size = 0;
  unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[size++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (size > 0) out += digits[--size];
}

// CSI n and the final byte; a 1 is left out, as the default.
template <SequenceOut Out>
void Csi(Out& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) Number(out, n);
  out += final;
}

// CUP, with the defaults (row 1, column 1) left out.
template <SequenceOut Out>
void Position(Out& out, int row, int column) {
  out += "\x1b[";
  if (row != 1 || column != 1) Number(out, row);
  if (column != 1) {
    out += ';';
    Number(out, column);
  }
  out += 'H';
}

// The VGA text palette, in the program's colour order.
inline constexpr std::array<std::array<int, 3>, 16> kVgaPalette{{{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA},
                                                                  {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                                                  {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                                                                  {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                                                  {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
                                                                  {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                                                  {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
                                                                  {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}}};
// ANSI numbers the colours with red and blue swapped.
inline constexpr std::array<int, 8> kAnsiOrder{0, 4, 2, 6, 1, 5, 3, 7};

template <SequenceOut Out>
void Color(Out& out, ColorMode mode, int color, bool background) {
  if (mode == ColorMode::Truecolor) {
    const auto& rgb = kVgaPalette[static_cast<std::size_t>(color)];
    out += background ? "48;2;" : "38;2;";
    Number(out, rgb[0]);
    out += ';';
    Number(out, rgb[1]);
    out += ';';
    Number(out, rgb[2]);
    return;
  }
  const int ansi = kAnsiOrder[static_cast<std::size_t>(color & 7)];
  Number(out, background ? 40 + ansi : (color >= 8 ? 90 : 30) + ansi);
}

// SGR from the pen `from` (none: not known) to `to`, with only the parts that differ; with
// `reset`, whatever else the pen had (bold, reverse, ...) goes first, and all of `to` is sent.
// Nothing when the pen is already `to`.
template <SequenceOut Out>
void Pen(Out& out, ColorMode mode, std::optional<std::uint8_t> from, std::uint8_t to, bool reset = false) {
  if (reset) from.reset();
  if (from == to) return;
  const auto foreground = [](int a) { return a & 0x0F; };
  const auto background = [](int a) { return (a >> 4) & 0x07; };
  const auto blink = [](int a) { return a >> 7; };
  const int old = from.value_or(-1);
  bool first = true;
  const auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  out += "\x1b[";
  if (reset) {
    out += '0';
    first = false;
  }
  if (!from || foreground(old) != foreground(to)) {
    separate();
    Color(out, mode, foreground(to), false);
  }
  if (!from || background(old) != background(to)) {
    separate();
    Color(out, mode, background(to), true);
  }
  if (!from || blink(old) != blink(to)) {
    separate();
    out += blink(to) != 0 ? "5" : "25";
  }
  out += 'm';
}

// How a run of one glyph is sent.
enum class RunForm : std::uint8_t {
  Glyphs,           // the glyph for each cell
  Repeat,           // the glyph once, then REP for the rest
  RepeatThenGlyph,  // the glyph, REP for all but the last cell, the glyph again
};

// `count` cells of one glyph in the given form.
template <SequenceOut Out>
void Glyphs(Out& out, std::uint8_t character, int count, RunForm form) {
  const std::string_view glyph = Cp437Glyph(character);
  const int repeated = form == RunForm::Repeat ? count - 1 : form == RunForm::RepeatThenGlyph ? count - 2 : 0;
  if (repeated < 1) {
    if constexpr (std::is_same_v<Out, ByteCount>) {
      out.bytes += glyph.size() * static_cast<std::size_t>(std::max(count, 0));  // the planner counts long runs often
    } else {
      for (int i = 0; i < count; ++i) out += glyph;
    }
    return;
  }
  out += glyph;
  Csi(out, repeated, 'b');
  if (form == RunForm::RepeatThenGlyph) out += glyph;
}

// ECH: `count` cells from the cursor blank in the pen's colours; the cursor stays.
template <SequenceOut Out>
void Erase(Out& out, int count) {
  Csi(out, count, 'X');
}

// The cursor's shape: overwrite mode's underline, insert mode's block (on the Linux console its
// half-cell cursor); and the terminal's own cursor back.
constexpr std::string_view CursorShape(CursorStyle style, console::CursorShape shape) {
  const bool block = shape == console::CursorShape::Block;
  if (style == CursorStyle::LinuxConsole) return block ? "\x1b[?4c" : "\x1b[?2c";  // lower half, underline
  return block ? "\x1b[2 q" : "\x1b[4 q";                                            // steady block, underline
}
constexpr std::string_view DefaultCursor(CursorStyle style) {
  return style == CursorStyle::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}
// The cursor style the terminal had (the DECSCUSR number it answered), else its default.
template <SequenceOut Out>
void GivenBackCursor(Out& out, CursorStyle style, std::optional<int> found) {
  if (style == CursorStyle::LinuxConsole || !found) {
    out += DefaultCursor(style);
    return;
  }
  out += "\x1b[";
  Number(out, *found);
  out += " q";
}

// The screen given back: the pen and (with `resetRegion`) the scroll region reset, the cursor
// placed by `place` (after the region's reset, which homes it), in the shape the terminal had
// (`found`, else its default), shown. The normal end and the crash handler send this, with
// their own places.
template <SequenceOut Out>
void GiveBackScreen(Out& out, bool resetRegion, std::string_view place, CursorStyle style,
                    std::optional<int> found = std::nullopt) {
  out += kResetPen;
  if (resetRegion) out += kResetRegion;
  out += place;
  GivenBackCursor(out, style, found);
  out += kShowCursor;
}

// XTWINOPS: the window resized to `rows` by `columns`.
template <SequenceOut Out>
void WindowSizeRequest(Out& out, int rows, int columns) {
  out += "\x1b[8;";
  Number(out, rows);
  out += ';';
  Number(out, columns);
  out += 't';
}

}  // namespace sequences
}  // namespace platform
