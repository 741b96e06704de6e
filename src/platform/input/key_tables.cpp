#include "platform/input/key_tables.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/cp437.hpp"

namespace platform::keys {
namespace {

using console::Key;
namespace scan = console::scan;

constexpr Outcome Drop() { return {}; }
constexpr Outcome Give(Key key) { return {Outcome::Kind::Key, key}; }
constexpr Outcome Char(std::uint8_t byte) { return Give(Key::Char(byte)); }
constexpr Outcome Scan(std::uint8_t code) { return Give(Key::Scan(code)); }
constexpr Outcome Unlisted() { return Give(Key::Unlisted()); }
constexpr Outcome Break() { return Give(Key::CtrlBreak()); }
constexpr Outcome Untypable() { return Give(Key::Untypable()); }

// Each named key alone and with one modifier. A key with two or more modifiers, or one
// that gives no code here, is a key the program does not know. Shift on an arrow or editing
// key is dropped before this table is read (ResolveNamed), so their Shift column is unused.
struct NamedRow {
  Named named;
  Outcome plain, shift, ctrl, alt;
};
constexpr Outcome kUnlisted = Unlisted();
constexpr NamedRow kNamedKeys[] = {
    {Named::Up, Scan(scan::Up), kUnlisted, kUnlisted, kUnlisted},
    {Named::Down, Scan(scan::Down), kUnlisted, kUnlisted, kUnlisted},
    {Named::Left, Scan(scan::Left), kUnlisted, Scan(scan::CtrlLeft), kUnlisted},
    {Named::Right, Scan(scan::Right), kUnlisted, Scan(scan::CtrlRight), kUnlisted},
    {Named::Home, Scan(scan::Home), kUnlisted, Scan(scan::CtrlHome), kUnlisted},
    {Named::End, Scan(scan::End), kUnlisted, Scan(scan::CtrlEnd), kUnlisted},
    {Named::PgUp, Scan(scan::PgUp), kUnlisted, Scan(scan::CtrlPgUp), kUnlisted},
    {Named::PgDn, Scan(scan::PgDn), kUnlisted, Scan(scan::CtrlPgDn), kUnlisted},
    {Named::Ins, Scan(scan::Ins), kUnlisted, kUnlisted, kUnlisted},
    {Named::Del, Scan(scan::Del), kUnlisted, kUnlisted, kUnlisted},
    {Named::F1, Scan(59), Scan(84), Scan(94), Scan(104)},
    {Named::F2, Scan(60), Scan(85), Scan(95), Scan(105)},
    {Named::F3, Scan(61), Scan(86), Scan(96), Scan(106)},
    {Named::F4, Scan(62), Scan(87), Scan(97), Scan(107)},
    {Named::F5, Scan(63), Scan(88), Scan(98), Scan(108)},
    {Named::F6, Scan(64), Scan(89), Scan(99), Scan(109)},
    {Named::F7, Scan(65), Scan(90), Scan(100), Scan(110)},
    {Named::F8, Scan(66), Scan(91), Scan(101), Scan(111)},
    {Named::F9, Scan(67), Scan(92), Scan(102), Scan(112)},
    {Named::F10, Scan(68), Scan(93), Scan(103), Scan(113)},
    {Named::F11, Scan(scan::F11), Scan(scan::ShiftF11), Scan(scan::CtrlF11), Scan(scan::AltF11)},
    {Named::F12, Scan(scan::F12), Scan(scan::ShiftF12), Scan(scan::CtrlF12), Scan(scan::AltF12)},
    {Named::Tab, Char(9), Scan(scan::ShiftTab), kUnlisted, kUnlisted},
    {Named::Enter, Char(13), Char(13), Char(10), kUnlisted},     // Ctrl+Enter is the byte 10, as Ctrl+J
    {Named::Backspace, Char(8), Char(8), Char(127), kUnlisted},  // Ctrl+Backspace is the byte 127
    {Named::Escape, Char(27), Char(27), kUnlisted, kUnlisted},
    {Named::PrintScreen, kUnlisted, kUnlisted, Scan(scan::CtrlPrtSc), kUnlisted},
    {Named::Pause, kUnlisted, kUnlisted, Break(), kUnlisted},     // Ctrl+Pause is Ctrl+Break
    {Named::ScrollLock, Drop(), Drop(), Break(), Drop()},        // Break on keyboards without Pause
    {Named::Other, kUnlisted, kUnlisted, kUnlisted, kUnlisted},
    {Named::Ignored, Drop(), Drop(), Drop(), Drop()},
};

// A named key with its modifiers, and a key that types a character.
constexpr KeyRef Ref(Named named, std::uint8_t mods = 0) { return {named, mods, 0}; }
constexpr KeyRef Typed(char32_t text) { return {Named::Text, 0, text}; }

struct FinalRow {
  std::uint8_t final;
  KeyRef key;
};

// CSI [1;m] final: xterm's cursor keys and F1..F4, rxvt's shifted arrows, Shift+Tab.
constexpr FinalRow kCsiFinals[] = {
    {'A', Ref(Named::Up)},   {'B', Ref(Named::Down)},  {'C', Ref(Named::Right)}, {'D', Ref(Named::Left)},
    {'H', Ref(Named::Home)}, {'F', Ref(Named::End)},   {'E', Ref(Named::Other)}, {'G', Ref(Named::Other)},
    {'P', Ref(Named::F1)},   {'Q', Ref(Named::F2)},    {'R', Ref(Named::F3)},    {'S', Ref(Named::F4)},
    {'Z', Ref(Named::Tab, kShift)},
    {'a', Ref(Named::Up, kShift)},   {'b', Ref(Named::Down, kShift)},
    {'c', Ref(Named::Right, kShift)}, {'d', Ref(Named::Left, kShift)},
};

// SS3 [m] final. The program keeps the cursor keys in normal mode and the keypad numeric, so
// what comes this way is F1..F4, PuTTY's Ctrl+Left and Ctrl+Right (D, C: the other cursor-key
// mode's bytes), its F5..F10 in the VT100+ setting (T..Y) and its End in the rxvt Home/End
// setting (w), and rxvt's Ctrl+arrows (a..d). A keypad left in its application mode sends its
// editing keys (p..y, n: Ins, End, Down, PgDn, Left, 5, Right, Home, Up, PgUp, Del), Enter and
// operators: the editing keys are those keys, never digits, except that w is End as PuTTY has it.
// With a modifier parameter (SS3 1 ; m final) the parameter alone gives the modifiers.
constexpr FinalRow kSs3Finals[] = {
    {'A', Ref(Named::Up)},   {'B', Ref(Named::Down)},  {'C', Ref(Named::Right, kCtrl)}, {'D', Ref(Named::Left, kCtrl)},
    {'H', Ref(Named::Home)}, {'F', Ref(Named::End)},   {'E', Ref(Named::Other)},
    {'P', Ref(Named::F1)},   {'Q', Ref(Named::F2)},    {'R', Ref(Named::F3)},    {'S', Ref(Named::F4)},
    {'T', Ref(Named::F5)},   {'U', Ref(Named::F6)},    {'V', Ref(Named::F7)},    {'W', Ref(Named::F8)},
    {'X', Ref(Named::F9)},   {'Y', Ref(Named::F10)},
    {'a', Ref(Named::Up, kCtrl)},    {'b', Ref(Named::Down, kCtrl)},
    {'c', Ref(Named::Right, kCtrl)}, {'d', Ref(Named::Left, kCtrl)},
    {'M', Ref(Named::Enter)},
    {'j', Typed('*')}, {'k', Typed('+')}, {'l', Typed(',')}, {'m', Typed('-')}, {'o', Typed('/')},
    {'p', Ref(Named::Ins)},  {'q', Ref(Named::End)},   {'r', Ref(Named::Down)},  {'s', Ref(Named::PgDn)},
    {'t', Ref(Named::Left)}, {'u', Ref(Named::Other)}, {'v', Ref(Named::Right)}, {'w', Ref(Named::End)},
    {'x', Ref(Named::Up)},   {'y', Ref(Named::PgUp)},  {'n', Ref(Named::Del)},
};

// CSI [n] final that st sends for its editing keys while the keypad is numeric (the screen's
// own editing functions: delete a character, insert mode, erase in display and in line).
// Its Delete, CSI P, is also the Linux console's Pause and the keyboard protocol's F1, and is
// decided by the decoder; these are no other terminal's keys.
struct LocalEditingRow {
  int number;  // 0: none
  std::uint8_t final;
  KeyRef key;
};
constexpr LocalEditingRow kLocalEditing[] = {
    {4, 'h', Ref(Named::Ins)},          {4, 'l', Ref(Named::Ins, kShift)},
    {2, 'K', Ref(Named::Del, kShift)},  {2, 'J', Ref(Named::Home, kShift)},
    {0, 'K', Ref(Named::End, kShift)},  {0, 'J', Ref(Named::End, kCtrl)},
};

// Typographic characters that pasted text and many keyboards give, typed as their plain twins.
constexpr std::pair<char32_t, char32_t> kTypographicTwins[] = {
    {U'\u2013', U'-'},  {U'\u2014', U'-'},   // en and em dash
    {U'\u2018', U'\''}, {U'\u2019', U'\''},  // single quotation marks
    {U'\u201C', U'"'},  {U'\u201D', U'"'},   // double quotation marks
};

// ESC [ [ final: the Linux console's F1..F5.
constexpr FinalRow kLinuxFinals[] = {
    {'A', Ref(Named::F1)}, {'B', Ref(Named::F2)}, {'C', Ref(Named::F3)}, {'D', Ref(Named::F4)}, {'E', Ref(Named::F5)},
};

struct NumberRow {
  int number;
  KeyRef key;
};

// CSI n ~. 1 and 4 are Home and End as tmux and screen send them, 7 and 8 as rxvt does.
// 25 to 34 are Shift+F3..F10 as rxvt and the Linux console send them (Shift+F1 and Shift+F2
// arrive as 23 and 24, the same as F11 and F12).
constexpr NumberRow kTildeNumbers[] = {
    {1, Ref(Named::Home)},  {2, Ref(Named::Ins)},   {3, Ref(Named::Del)},   {4, Ref(Named::End)},
    {5, Ref(Named::PgUp)},  {6, Ref(Named::PgDn)},  {7, Ref(Named::Home)},  {8, Ref(Named::End)},
    {11, Ref(Named::F1)},   {12, Ref(Named::F2)},   {13, Ref(Named::F3)},   {14, Ref(Named::F4)},
    {15, Ref(Named::F5)},   {17, Ref(Named::F6)},   {18, Ref(Named::F7)},   {19, Ref(Named::F8)},
    {20, Ref(Named::F9)},   {21, Ref(Named::F10)},  {23, Ref(Named::F11)},  {24, Ref(Named::F12)},
    {25, Ref(Named::F3, kShift)}, {26, Ref(Named::F4, kShift)}, {28, Ref(Named::F5, kShift)},
    {29, Ref(Named::F6, kShift)}, {31, Ref(Named::F7, kShift)}, {32, Ref(Named::F8, kShift)},
    {33, Ref(Named::F9, kShift)}, {34, Ref(Named::F10, kShift)},
};

// The kitty protocol's codes for keys without a character (and Esc, Enter, Tab, Backspace).
constexpr NumberRow kKittyCodes[] = {
    {8, Ref(Named::Backspace)}, {9, Ref(Named::Tab)}, {13, Ref(Named::Enter)}, {27, Ref(Named::Escape)},
    {127, Ref(Named::Backspace)},
    {57358, Ref(Named::Ignored)},  // Caps Lock
    {57359, Ref(Named::ScrollLock)},
    {57360, Ref(Named::Ignored)},  // Num Lock
    {57361, Ref(Named::PrintScreen)},
    {57362, Ref(Named::Pause)},
    // The keypad: 0..9, then . / * - + Enter = , and the keypad's cursor keys.
    {57399, Typed('0')}, {57400, Typed('1')}, {57401, Typed('2')}, {57402, Typed('3')}, {57403, Typed('4')},
    {57404, Typed('5')}, {57405, Typed('6')}, {57406, Typed('7')}, {57407, Typed('8')}, {57408, Typed('9')},
    {57409, Typed('.')}, {57410, Typed('/')}, {57411, Typed('*')}, {57412, Typed('-')}, {57413, Typed('+')},
    {57414, Ref(Named::Enter)}, {57415, Typed('=')}, {57416, Typed(',')},
    {57417, Ref(Named::Left)}, {57418, Ref(Named::Right)}, {57419, Ref(Named::Up)}, {57420, Ref(Named::Down)},
    {57421, Ref(Named::PgUp)}, {57422, Ref(Named::PgDn)}, {57423, Ref(Named::Home)}, {57424, Ref(Named::End)},
    {57425, Ref(Named::Ins)}, {57426, Ref(Named::Del)},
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
  if (row == std::end(kNamedKeys)) return Unlisted();
  if (named == Named::Ignored) return Drop();
  switch (mods) {
    case 0: return row->plain;
    case kShift: return row->shift;
    case kCtrl: return row->ctrl;
    case kAlt: return row->alt;
    default: return Unlisted();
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
    case '@': case '2': case ' ': return Scan(scan::CtrlTwo);  // the byte 0
    default: return Unlisted();
  }
}

// Alt with a character key: the letter's scan code, or Alt+1..9, 0, minus, equals.
Outcome AltText(char32_t c) {
  if (IsLetter(c)) return Scan(scan::AltLetter(static_cast<char>(Upper(c))));
  if (c >= '1' && c <= '9') return Scan(static_cast<std::uint8_t>(scan::AltOne + (c - '1')));
  switch (c) {
    case '0': return Scan(scan::AltOne + 9);
    case '-': return Scan(scan::AltOne + 10);
    case '=': return Scan(scan::AltOne + 11);
    default: return Unlisted();
  }
}

char32_t PlainTwin(char32_t c) {
  for (const auto& [typographic, plain] : kTypographicTwins)
    if (c == typographic) return plain;
  return c;
}

Outcome ResolveText(char32_t text, std::uint8_t mods) {
  if (mods == 0 || mods == kShift) {
    const char32_t typed = PlainTwin(mods == kShift ? Upper(text) : text);
    const auto byte = UnicodeToCp437(typed);
    if (!byte) return Untypable();  // no glyph in code page 437: the line cannot hold it
    // The glyphs of the control bytes type nothing: a pasted arrow or heart must not act as
    // Esc or Ctrl+C.
    return *byte >= 32 && *byte != 127 ? Char(*byte) : Drop();
  }
  if ((mods & ~kShift) == kCtrl) return CtrlText(text);
  if ((mods & ~kShift) == kAlt) return AltText(text);
  return Unlisted();
}

}  // namespace

std::optional<KeyRef> CsiFinalKey(std::uint8_t final) { return Find(kCsiFinals, &FinalRow::final, final); }
std::optional<KeyRef> Ss3FinalKey(std::uint8_t final) { return Find(kSs3Finals, &FinalRow::final, final); }
std::optional<KeyRef> LinuxConsoleKey(std::uint8_t final) { return Find(kLinuxFinals, &FinalRow::final, final); }
std::optional<KeyRef> TildeKey(int number) { return Find(kTildeNumbers, &NumberRow::number, number); }

std::optional<KeyRef> LocalEditingKey(int number, std::uint8_t final) {
  const auto it = std::find_if(std::begin(kLocalEditing), std::end(kLocalEditing),
                               [&](const LocalEditingRow& r) { return r.number == number && r.final == final; });
  if (it == std::end(kLocalEditing)) return std::nullopt;
  return it->key;
}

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
  if (code >= kKittyModifierFirst && code <= kKittyModifierLast) return Ref(Named::Ignored);
  if ((code >= kKittyPrivateFirst && code <= kKittyPrivateLast) || code < 32 || code > 0x10FFFF)
    return Ref(Named::Other);
  return Typed(static_cast<char32_t>(code));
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
