/*
 * Feeds a program's terminal output through libvterm and translates the resulting cells, pen and
 * cursor into the colour numbers and code-page-437 bytes the tests compare. Bytes go in through
 * Feed, where libvterm updates its own screen and calls back at once to record damage, cursor
 * properties, bells and replies in the VtermScreen. Cells and cursor position are read from
 * libvterm on demand, while the recorded values wait in the object until asked for. With
 * default-colour erasing on, Feed also splits the stream, so that erasing sequences run under a
 * temporarily changed pen.
 */
#include "support/vterm_screen.hpp"

#include <array>
#include <string>
#include <utility>

#include <vterm.h>

#include "platform/cp437.hpp"

namespace testing_support {
namespace {

// The index is the program's colour number. A 24-bit colour must equal an entry exactly to be
// recognised.
constexpr std::array<std::uint32_t, 16> kVga{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// ANSI numbers have red in bit 0 and blue in bit 2, the program's the other way round, so 1
// becomes 4 and 3 becomes 6.
constexpr std::array<int, 8> kAnsiToProgram{0, 4, 2, 6, 1, 5, 3, 7};

int ProgramColor(const VTermColor& color, bool& indexed) {
  indexed = VTERM_COLOR_IS_INDEXED(&color);
  // One function serves foreground and background, so either default flag gives -1, which
  // attribute() turns into 0xFFFF.
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (indexed) {
    const int i = color.indexed.idx;
    if (i >= 16) return -1;
    // Bit 3 is brightness in both numberings and passes through: index 9 gives 8 | 4 = 12.
    return (i & 8) | kAnsiToProgram[static_cast<std::size_t>(i & 7)];
  }
  const std::uint32_t rgb = (std::uint32_t{color.rgb.red} << 16) | (std::uint32_t{color.rgb.green} << 8) | color.rgb.blue;
  for (std::size_t i = 0; i < kVga.size(); ++i)
    if (kVga[i] == rgb) return static_cast<int>(i);
  return -1;
}

// SGR for a colour as the terminal's pen holds it.
std::string ColorSgr(const VTermColor& color, bool background) {
  // A default must go back as 39 or 49, not as a concrete colour, or cells written later would no
  // longer read as default.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color))
    return background ? "49" : "39";
  if (VTERM_COLOR_IS_INDEXED(&color))
    return std::string(background ? "48;5;" : "38;5;") + std::to_string(color.indexed.idx);
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(color.rgb.red) + ";" +
         std::to_string(color.rgb.green) + ";" + std::to_string(color.rgb.blue);
}

// Where an escape sequence that the bytes end in begins, when it is not complete yet.
std::size_t UnfinishedFrom(std::string_view bytes) {
  // Looking at the last escape is enough, as an earlier one cannot still be open. For "ab\x1b[4"
  // the result is 2; for "ab\x1b[4m" it is 6, the whole size.
  const std::size_t escape = bytes.rfind('\x1b');
  if (escape == std::string_view::npos) return bytes.size();
  if (escape + 1 == bytes.size()) return escape;
  if (bytes[escape + 1] != '[') return bytes.size();
  for (std::size_t i = escape + 2; i < bytes.size(); ++i)
    if (bytes[i] < 0x20 || bytes[i] > 0x3F) return bytes.size();  // its final byte, or not a CSI
  return escape;
}

// The length of the control sequence or byte at the start of `bytes` that may fill cells with
// the pen's background (an erase, an insertion, a scroll, a line feed that may scroll); 0 when
// it is none of those.
std::size_t ErasingSequence(std::string_view bytes) {
  // `bytes` must not be empty. "\x1b[2K" gives 4, while "\x1b[44m" gives 0 because its final byte
  // is not in the list.
  const char first = bytes.front();
  if (first == '\n' || first == '\v' || first == '\f') return 1;
  if (first != '\x1b' || bytes.size() < 2) return 0;
  if (bytes[1] == 'D' || bytes[1] == 'E' || bytes[1] == 'M') return 2;  // IND, NEL, RI
  if (bytes[1] != '[') return 0;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= 0x40 && c <= 0x7E) return std::string_view("@JKLMSTX").find(c) != std::string_view::npos ? i + 1 : 0;
    if (c < 0x20 || c > 0x3F) return 0;
  }
  return 0;
}

}  // namespace

// Befriended by VtermScreen so that these static functions, which a C library can call, reach its
// private members. `user` is the object given at registration.
struct VtermCallbacks {
  static int Damage(VTermRect rect, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    // The rectangle counts from 0 and excludes its end: columns 4 to 6 of row 0 become {1,5} and
    // {1,6}.
    for (int r = rect.start_row; r < rect.end_row; ++r)
      for (int c = rect.start_col; c < rect.end_col; ++c) self->damage_.insert({r + 1, c + 1});
    return 1;
  }
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) {
      switch (value->number) {
        case VTERM_PROP_CURSORSHAPE_BLOCK: self->cursorShape_ = TerminalCursorShape::Block; break;
        case VTERM_PROP_CURSORSHAPE_UNDERLINE: self->cursorShape_ = TerminalCursorShape::Underline; break;
        case VTERM_PROP_CURSORSHAPE_BAR_LEFT: self->cursorShape_ = TerminalCursorShape::Bar; break;
        default: self->cursorShape_ = TerminalCursorShape::Unknown;
      }
    }
    // Properties not tracked here are accepted too, since libvterm drops a change that the
    // callback refuses.
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
  static void Output(const char* bytes, size_t length, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
  }
};

namespace {
// libvterm keeps a pointer to this table, so it must outlive each screen. With no moverect, cells
// moved by a scroll are reported as damage.
const VTermScreenCallbacks kScreenCallbacks{
    .damage = VtermCallbacks::Damage,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = VtermCallbacks::TermProp,
    .bell = VtermCallbacks::Bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};
}  // namespace

VtermScreen::VtermScreen(int rows, int columns, bool utf8)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, VtermCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // Registered before the reset, so that the cursor properties the reset sets reach the object.
  // The callbacks hold `this`, so the object must stay at its address.
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Reports each change by itself; merged rectangles could cover cells that were not written.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  if (!defaultColorErase_) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
    return;
  }
  // Each sequence that fills cells runs with the default colours, and the pen is given back
  // after it. A sequence cut at the end of the bytes waits for the rest.
  pending_ += bytes;
  // Held bytes go in front of the new ones: "ab\x1b[" writes "ab" and holds the rest, and a
  // following "K" completes the erase. `bytes` then points into `whole`, which must live to the
  // end of the call.
  const std::string whole = std::exchange(pending_, {});
  const std::size_t unfinished = UnfinishedFrom(whole);
  pending_ = whole.substr(unfinished);
  bytes = std::string_view(whole).substr(0, unfinished);
  VTermState* state = vterm_obtain_state(vt_);
  // Start of the bytes not yet written. In "A\x1b[44m\x1b[KB" the erase is found at 6, so six
  // bytes go first, then the erase between two pen changes, and "B" after the loop.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = ErasingSequence(bytes.substr(i));
    if (length == 0) {
      ++i;
      continue;
    }
    // Must come before the pen is read, as these bytes may hold the colour change that the erase
    // follows.
    vterm_input_write(vt_, bytes.data() + plain, i - plain);
    VTermValue foreground{}, background{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
    // Resets just the two colours, so blink and other attributes stay as they are.
    const std::string defaults = "\x1b[39;49m";
    const std::string pen = "\x1b[" + ColorSgr(foreground.color, false) + ";" + ColorSgr(background.color, true) + "m";
    vterm_input_write(vt_, defaults.data(), defaults.size());
    vterm_input_write(vt_, bytes.data() + i, length);
    vterm_input_write(vt_, pen.data(), pen.size());
    i += length;
    plain = i;
  }
  vterm_input_write(vt_, bytes.data() + plain, bytes.size() - plain);
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

TerminalCell VtermScreen::at(int row, int column) const {
  VTermScreenCell cell{};
  // Positions count from 1 here and from 0 in libvterm.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  TerminalCell out;
  out.unicode = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  out.cp437 = platform::UnicodeToCp437(out.unicode).value_or(0);
  out.foreground = ProgramColor(cell.fg, out.foregroundIndexed);
  out.background = ProgramColor(cell.bg, out.backgroundIndexed);
  out.blink = cell.attrs.blink != 0;
  return out;
}

std::string VtermScreen::Text(int row, int from, int to) const {
  std::string text;
  // A glyph without a code-page-437 byte adds a zero byte, so each column keeps its place in the
  // string.
  for (int c = from; c <= to; ++c) text += static_cast<char>(at(row, c).cp437);
  return text;
}

// Read from the terminal's state, not from a cell; the character fields keep their blank defaults.
TerminalCell VtermScreen::pen() const {
  VTermState* state = vterm_obtain_state(vt_);
  VTermValue foreground{}, background{}, blink{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &blink);
  TerminalCell out;
  out.foreground = ProgramColor(foreground.color, out.foregroundIndexed);
  out.background = ProgramColor(background.color, out.backgroundIndexed);
  out.blink = blink.boolean != 0;
  return out;
}

int VtermScreen::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

// Leaves an empty set behind; a cell written several times since the last call appears once.
std::set<std::pair<int, int>> VtermScreen::TakeDamage() { return std::exchange(damage_, {}); }

std::string VtermScreen::TakeReplies() { return std::exchange(replies_, {}); }

}  // namespace testing_support
