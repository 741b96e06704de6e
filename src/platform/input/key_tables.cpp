#include "platform/input/key_tables.hpp"

#include <algorithm>
#include <iterator>

#include "platform/cp437.hpp"

namespace platform::keys {
namespace {

using console::Key;
namespace ext = console::ext;

constexpr Outcome Drop() { return {}; }
constexpr Outcome Give(Key key) { return {Outcome::Kind::Key, key}; }
constexpr Outcome Char(std::uint8_t byte) { return Give(Key::Char(byte)); }
constexpr Outcome Ext(std::uint8_t code) { return Give(Key::Ext(code)); }
constexpr Outcome Unknown() { return Give(Key::Unknown()); }
constexpr Outcome Break() { return Give(Key::CtrlBreak()); }

// Each named key alone and with one modifier. A key with two or more modifiers, or one
// that gives no code here, is a key the program does not know. Shift on an arrow or editing
// key is dropped before this table is read (ResolveNamed), so their Shift column is unused.
struct NamedRow {
  Named named;
  Outcome plain, shift, ctrl, alt;
};
constexpr Outcome U = Unknown();
constexpr NamedRow kNamedKeys[] = {
    {Named::Up, Ext(ext::Up), U, U, U},
    {Named::Down, Ext(ext::Down), U, U, U},
    {Named::Left, Ext(ext::Left), U, Ext(ext::CtrlLeft), U},
    {Named::Right, Ext(ext::Right), U, Ext(ext::CtrlRight), U},
    {Named::Home, Ext(ext::Home), U, Ext(ext::CtrlHome), U},
    {Named::End, Ext(ext::End), U, Ext(ext::CtrlEnd), U},
    {Named::PgUp, Ext(ext::PgUp), U, Ext(ext::CtrlPgUp), U},
    {Named::PgDn, Ext(ext::PgDn), U, Ext(ext::CtrlPgDn), U},
    {Named::Ins, Ext(ext::Ins), U, U, U},
    {Named::Del, Ext(ext::Del), U, U, U},
    {Named::F1, Ext(59), Ext(84), Ext(94), Ext(104)},
    {Named::F2, Ext(60), Ext(85), Ext(95), Ext(105)},
    {Named::F3, Ext(61), Ext(86), Ext(96), Ext(106)},
    {Named::F4, Ext(62), Ext(87), Ext(97), Ext(107)},
    {Named::F5, Ext(63), Ext(88), Ext(98), Ext(108)},
    {Named::F6, Ext(64), Ext(89), Ext(99), Ext(109)},
    {Named::F7, Ext(65), Ext(90), Ext(100), Ext(110)},
    {Named::F8, Ext(66), Ext(91), Ext(101), Ext(111)},
    {Named::F9, Ext(67), Ext(92), Ext(102), Ext(112)},
    {Named::F10, Ext(68), Ext(93), Ext(103), Ext(113)},
    {Named::F11, Ext(ext::F11), Ext(ext::ShiftF11), Ext(ext::CtrlF11), Ext(ext::AltF11)},
    {Named::F12, Ext(ext::F12), Ext(ext::ShiftF12), Ext(ext::CtrlF12), Ext(ext::AltF12)},
    {Named::Tab, Char(9), Ext(ext::ShiftTab), U, U},
    {Named::Enter, Char(13), Char(13), Char(10), U},      // Ctrl+Enter is the byte 10, as Ctrl+J
    {Named::Backspace, Char(8), Char(8), Char(127), U},   // Ctrl+Backspace is the byte 127
    {Named::Escape, Char(27), Char(27), U, U},
    {Named::PrintScreen, U, U, Ext(ext::CtrlPrtSc), U},
    {Named::Pause, U, U, Break(), U},                      // Ctrl+Pause is Ctrl+Break
    {Named::ScrollLock, Drop(), Drop(), Break(), Drop()},  // Break on keyboards without Pause
    {Named::Other, U, U, U, U},
    {Named::Ignored, Drop(), Drop(), Drop(), Drop()},
};

constexpr KeyRef N(Named named, std::uint8_t mods = 0) { return {named, mods, 0}; }
constexpr KeyRef T(char32_t text) { return {Named::Text, 0, text}; }

struct FinalRow {
  std::uint8_t final;
  KeyRef key;
};

// CSI [1;m] final: xterm's cursor keys and F1..F4, rxvt's shifted arrows, Shift+Tab.
constexpr FinalRow kCsiFinals[] = {
    {'A', N(Named::Up)},   {'B', N(Named::Down)},  {'C', N(Named::Right)}, {'D', N(Named::Left)},
    {'H', N(Named::Home)}, {'F', N(Named::End)},   {'E', N(Named::Other)}, {'G', N(Named::Other)},
    {'P', N(Named::F1)},   {'Q', N(Named::F2)},    {'R', N(Named::F3)},    {'S', N(Named::F4)},
    {'Z', N(Named::Tab, kShift)},
    {'a', N(Named::Up, kShift)},   {'b', N(Named::Down, kShift)},
    {'c', N(Named::Right, kShift)}, {'d', N(Named::Left, kShift)},
};

// SS3 [m] final. The program keeps the cursor keys in normal mode and the keypad numeric, so
// what comes this way is F1..F4, PuTTY's Ctrl+Left and Ctrl+Right (D, C: the other cursor-key
// mode's bytes), its F5..F10 in the VT100+ setting (T..Y) and its End in the rxvt Home/End
// setting (w), and rxvt's Ctrl+arrows (a..d). A keypad left in its application mode sends its
// editing keys (p..y, n: Ins, End, Down, PgDn, Left, 5, Right, Home, Up, PgUp, Del), Enter and
// operators: the editing keys are those keys, never digits, except that w is End as PuTTY has it.
// With a modifier parameter (SS3 1 ; m final) the parameter alone gives the modifiers.
constexpr FinalRow kSs3Finals[] = {
    {'A', N(Named::Up)},   {'B', N(Named::Down)},  {'C', N(Named::Right, kCtrl)}, {'D', N(Named::Left, kCtrl)},
    {'H', N(Named::Home)}, {'F', N(Named::End)},   {'E', N(Named::Other)},
    {'P', N(Named::F1)},   {'Q', N(Named::F2)},    {'R', N(Named::F3)},    {'S', N(Named::F4)},
    {'T', N(Named::F5)},   {'U', N(Named::F6)},    {'V', N(Named::F7)},    {'W', N(Named::F8)},
    {'X', N(Named::F9)},   {'Y', N(Named::F10)},
    {'a', N(Named::Up, kCtrl)},    {'b', N(Named::Down, kCtrl)},
    {'c', N(Named::Right, kCtrl)}, {'d', N(Named::Left, kCtrl)},
    {'M', N(Named::Enter)},
    {'j', T('*')}, {'k', T('+')}, {'l', T(',')}, {'m', T('-')}, {'o', T('/')},
    {'p', N(Named::Ins)},  {'q', N(Named::End)},   {'r', N(Named::Down)},  {'s', N(Named::PgDn)},
    {'t', N(Named::Left)}, {'u', N(Named::Other)}, {'v', N(Named::Right)}, {'w', N(Named::End)},
    {'x', N(Named::Up)},   {'y', N(Named::PgUp)},  {'n', N(Named::Del)},
};

// ESC [ [ final: the Linux console's F1..F5.
constexpr FinalRow kLinuxFinals[] = {
    {'A', N(Named::F1)}, {'B', N(Named::F2)}, {'C', N(Named::F3)}, {'D', N(Named::F4)}, {'E', N(Named::F5)},
};

struct NumberRow {
  int number;
  KeyRef key;
};

// CSI n ~. 1 and 4 are Home and End as tmux and screen send them, 7 and 8 as rxvt does.
// 25 to 34 are Shift+F3..F10 as rxvt and the Linux console send them (Shift+F1 and Shift+F2
// arrive as 23 and 24, the same as F11 and F12).
constexpr NumberRow kTildeNumbers[] = {
    {1, N(Named::Home)},  {2, N(Named::Ins)},   {3, N(Named::Del)},   {4, N(Named::End)},
    {5, N(Named::PgUp)},  {6, N(Named::PgDn)},  {7, N(Named::Home)},  {8, N(Named::End)},
    {11, N(Named::F1)},   {12, N(Named::F2)},   {13, N(Named::F3)},   {14, N(Named::F4)},
    {15, N(Named::F5)},   {17, N(Named::F6)},   {18, N(Named::F7)},   {19, N(Named::F8)},
    {20, N(Named::F9)},   {21, N(Named::F10)},  {23, N(Named::F11)},  {24, N(Named::F12)},
    {25, N(Named::F3, kShift)}, {26, N(Named::F4, kShift)}, {28, N(Named::F5, kShift)},
    {29, N(Named::F6, kShift)}, {31, N(Named::F7, kShift)}, {32, N(Named::F8, kShift)},
    {33, N(Named::F9, kShift)}, {34, N(Named::F10, kShift)},
};

// The kitty protocol's codes for keys without a character (and Esc, Enter, Tab, Backspace).
constexpr NumberRow kKittyCodes[] = {
    {8, N(Named::Backspace)}, {9, N(Named::Tab)}, {13, N(Named::Enter)}, {27, N(Named::Escape)},
    {127, N(Named::Backspace)},
    {57358, N(Named::Ignored)},  // Caps Lock
    {57359, N(Named::ScrollLock)},
    {57360, N(Named::Ignored)},  // Num Lock
    {57361, N(Named::PrintScreen)},
    {57362, N(Named::Pause)},
    // The keypad: 0..9, then . / * - + Enter = , and the keypad's cursor keys.
    {57399, T('0')}, {57400, T('1')}, {57401, T('2')}, {57402, T('3')}, {57403, T('4')},
    {57404, T('5')}, {57405, T('6')}, {57406, T('7')}, {57407, T('8')}, {57408, T('9')},
    {57409, T('.')}, {57410, T('/')}, {57411, T('*')}, {57412, T('-')}, {57413, T('+')},
    {57414, N(Named::Enter)}, {57415, T('=')}, {57416, T(',')},
    {57417, N(Named::Left)}, {57418, N(Named::Right)}, {57419, N(Named::Up)}, {57420, N(Named::Down)},
    {57421, N(Named::PgUp)}, {57422, N(Named::PgDn)}, {57423, N(Named::Home)}, {57424, N(Named::End)},
    {57425, N(Named::Ins)}, {57426, N(Named::Del)},
};
constexpr int kKittyModifierFirst = 57441, kKittyModifierLast = 57454;  // Shift, Ctrl, Alt, ... alone
constexpr int kKittyPrivateFirst = 57344, kKittyPrivateLast = 63743;    // codes of keys without text

template <typename Row, typename Value, std::size_t N>
std::optional<KeyRef> Find(const Row (&rows)[N], Value Row::*field, Value value) {
  const auto it = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.*field == value; });
  if (it == std::end(rows)) return std::nullopt;
  return it->key;
}

// The cursor and editing keys: Shift leaves them as they are, as on a PC keyboard.
bool ShiftIgnored(Named named) { return named >= Named::Up && named <= Named::Del; }

Outcome ResolveNamed(Named named, std::uint8_t mods) {
  if (ShiftIgnored(named)) mods &= static_cast<std::uint8_t>(~kShift);
  const auto row = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                [named](const NamedRow& r) { return r.named == named; });
  if (row == std::end(kNamedKeys)) return Unknown();
  if (named == Named::Ignored) return Drop();
  switch (mods) {
    case 0: return row->plain;
    case kShift: return row->shift;
    case kCtrl: return row->ctrl;
    case kAlt: return row->alt;
    default: return Unknown();
  }
}

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char32_t Upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Ctrl with a character key: the control bytes of the PC keyboard.
Outcome CtrlText(char32_t c) {
  if (IsLetter(c)) return Char(static_cast<std::uint8_t>(Upper(c) - 'A' + 1));
  switch (c) {
    case '[': return Char(27);
    case '\\': return Char(28);
    case ']': return Char(29);
    case '^': case '6': return Char(30);
    case '_': case '-': return Char(31);
    case '@': case '2': case ' ': return Ext(ext::CtrlTwo);  // the byte 0
    default: return Unknown();
  }
}

// Alt with a character key: the letter's scan code, or Alt+1..9, 0, minus, equals.
Outcome AltText(char32_t c) {
  if (IsLetter(c)) return Ext(ext::AltLetter(static_cast<char>(Upper(c))));
  if (c >= '1' && c <= '9') return Ext(static_cast<std::uint8_t>(ext::AltOne + (c - '1')));
  switch (c) {
    case '0': return Ext(ext::AltOne + 9);
    case '-': return Ext(ext::AltOne + 10);
    case '=': return Ext(ext::AltOne + 11);
    default: return Unknown();
  }
}

Outcome ResolveText(char32_t text, std::uint8_t mods) {
  if (mods == 0 || mods == kShift) {
    const char32_t typed = mods == kShift ? Upper(text) : text;
    // The glyphs of the control bytes type nothing: a pasted arrow or heart must not act as
    // Esc or Ctrl+C.
    const auto byte = UnicodeToCp437(typed);
    return byte && *byte >= 32 && *byte != 127 ? Char(*byte) : Drop();
  }
  if ((mods & ~kShift) == kCtrl) return CtrlText(text);
  if ((mods & ~kShift) == kAlt) return AltText(text);
  return Unknown();
}

}  // namespace

std::optional<KeyRef> CsiFinalKey(std::uint8_t final) { return Find(kCsiFinals, &FinalRow::final, final); }
std::optional<KeyRef> Ss3FinalKey(std::uint8_t final) { return Find(kSs3Finals, &FinalRow::final, final); }
std::optional<KeyRef> LinuxConsoleKey(std::uint8_t final) { return Find(kLinuxFinals, &FinalRow::final, final); }
std::optional<KeyRef> TildeKey(int number) { return Find(kTildeNumbers, &NumberRow::number, number); }

std::optional<std::uint8_t> TildeSuffixMods(std::uint8_t final) {
  switch (final) {
    case '~': return 0;
    case '$': return kShift;
    case '^': return kCtrl;
    case '@': return kCtrl | kShift;
    default: return std::nullopt;
  }
}

KeyRef KittyKey(int code) {
  if (const auto key = Find(kKittyCodes, &NumberRow::number, code)) return *key;
  if (code >= kKittyModifierFirst && code <= kKittyModifierLast) return N(Named::Ignored);
  if ((code >= kKittyPrivateFirst && code <= kKittyPrivateLast) || code < 32 || code > 0x10FFFF) return N(Named::Other);
  return T(static_cast<char32_t>(code));
}

std::optional<std::uint8_t> ModsFromParameter(int parameter) {
  if (parameter < 1 || parameter > 256) return std::nullopt;
  const unsigned bits = static_cast<unsigned>(parameter - 1) & ~0xC0u;  // Caps Lock and Num Lock
  const unsigned known = bits & (kShift | kAlt | kCtrl);
  return static_cast<std::uint8_t>(known | (bits != known ? kOtherModifier : 0));
}

Outcome Resolve(const KeyRef& key, std::uint8_t mods) {
  mods |= key.mods;
  if (key.named == Named::Text) return ResolveText(key.text, mods);
  return ResolveNamed(key.named, mods);
}

}  // namespace platform::keys
