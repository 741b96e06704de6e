#include "platform/input/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/terminfo_keys.hpp"

namespace {

using console::Key;
using platform::Clock;
using platform::DecodedEvent;
using platform::DecoderSettings;
using platform::KeyDecoder;
using namespace std::chrono_literals;
namespace scan = console::scan;

// An arbitrary fixed origin. The decoder is handed its time by the caller, so tests state moments
// as offsets from here.
const Clock::time_point t0{};

DecodedEvent K(Key key) {
  DecodedEvent e;
  e.key = key;
  return e;
}
DecodedEvent Ch(std::uint8_t byte) { return K(Key::Char(byte)); }
DecodedEvent Ex(std::uint8_t code) { return K(Key::Scan(code)); }
const DecodedEvent kUnknown = K(Key::Unlisted());
const DecodedEvent kBreak = K(Key::CtrlBreak());
const DecodedEvent kUntypable = K(Key::Untypable());
DecodedEvent Flags(int flags) {
  DecodedEvent e;
  e.kind = DecodedEvent::Kind::KittyFlags;
  e.flags = flags;
  return e;
}
DecodedEvent Attributes() {
  DecodedEvent e;
  e.kind = DecodedEvent::Kind::DeviceAttributes;
  return e;
}
DecodedEvent Position(int row, int column, bool unasked = false) {
  DecodedEvent e;
  e.kind = DecodedEvent::Kind::CursorPosition;
  e.row = row;
  e.column = column;
  e.unasked = unasked;
  return e;
}

// A view, not a copy: the text must outlive the call it is passed to. Its length comes from the
// view, so zero bytes inside it count.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// All bytes at once, then the end of the input; `cursorReports` position reports awaited.
std::vector<DecodedEvent> Decode(std::string_view bytes, const DecoderSettings& settings = {}, int cursorReports = 0) {
  KeyDecoder decoder(settings);
  // Must come before the bytes: ESC [1;5R is a position while a report is awaited and Ctrl+F3
  // otherwise.
  decoder.ExpectCursorReports(cursorReports);
  std::vector<DecodedEvent> out;
  decoder.Feed(Bytes(bytes), t0, out);
  // Settles what still waits for more bytes. Without it a trailing ESC O would yield nothing here
  // instead of Alt+O.
  decoder.Finish(out);
  return out;
}

// One byte per read, each well within the ESC wait of the one before.
std::vector<DecodedEvent> DecodeByteByByte(std::string_view bytes, const DecoderSettings& settings = {},
                                           int cursorReports = 0) {
  KeyDecoder decoder(settings);
  decoder.ExpectCursorReports(cursorReports);
  std::vector<DecodedEvent> out;
  // The wait runs anew from each byte, so steps of 10 ms against a wait of 50 ms keep even a
  // 47-byte reply whole, although it takes 460 ms to arrive.
  for (std::size_t i = 0; i < bytes.size(); ++i) decoder.Feed(Bytes(bytes.substr(i, 1)), t0 + static_cast<int>(i) * 10ms, out);
  decoder.Finish(out);
  return out;
}

// The bytes are a view, so a string built at run time has to be a named variable that outlives the
// table. A plain literal ends at its first zero byte; input containing one needs an explicit
// length.
struct Case {
  std::string_view bytes;
  std::vector<DecodedEvent> events;
};

// The settings and the number of awaited reports apply afresh to each case, since no decoder is
// shared between cases.
void ExpectDecodes(const std::vector<Case>& cases, const DecoderSettings& settings = {}, int cursorReports = 0) {
  for (const Case& c : cases) {
    std::string shown;
    // Spells ESC out, because a raw one in a failure message would be acted on by the terminal
    // showing it.
    for (const char ch : c.bytes) shown += ch == '\x1b' ? std::string("ESC") : std::string(1, ch);
    SCOPED_TRACE(shown);
    EXPECT_EQ(Decode(c.bytes, settings, cursorReports), c.events);
    EXPECT_EQ(DecodeByteByByte(c.bytes, settings, cursorReports), c.events);
  }
}

TEST(KeyDecoderFamilies, Xterm) {
  ExpectDecodes({
      {"\x1b[A", {Ex(scan::Up)}},          {"\x1b[B", {Ex(scan::Down)}},
      {"\x1b[C", {Ex(scan::Right)}},       {"\x1b[D", {Ex(scan::Left)}},
      {"\x1b[H", {Ex(scan::Home)}},        {"\x1b[F", {Ex(scan::End)}},
      {"\x1bOA", {Ex(scan::Up)}},          {"\x1bOH", {Ex(scan::Home)}},
      {"\x1b[2~", {Ex(scan::Ins)}},        {"\x1b[3~", {Ex(scan::Del)}},
      {"\x1b[5~", {Ex(scan::PgUp)}},       {"\x1b[6~", {Ex(scan::PgDn)}},
      {"\x1bOP", {Ex(59)}},               {"\x1bOS", {Ex(62)}},
      {"\x1b[15~", {Ex(63)}},             {"\x1b[17~", {Ex(64)}},
      {"\x1b[21~", {Ex(68)}},             {"\x1b[23~", {Ex(scan::F11)}},
      {"\x1b[24~", {Ex(scan::F12)}},       {"\x1b[1;2P", {Ex(84)}},
      {"\x1b[1;5P", {Ex(94)}},            {"\x1b[1;3S", {Ex(107)}},
      {"\x1b[15;2~", {Ex(88)}},           {"\x1b[21;5~", {Ex(103)}},
      {"\x1b[21;3~", {Ex(113)}},          {"\x1b[23;2~", {Ex(scan::ShiftF11)}},
      {"\x1b[24;2~", {Ex(scan::ShiftF12)}}, {"\x1b[23;5~", {Ex(scan::CtrlF11)}},
      {"\x1b[24;5~", {Ex(scan::CtrlF12)}}, {"\x1b[23;3~", {Ex(scan::AltF11)}},
      {"\x1b[24;3~", {Ex(scan::AltF12)}},  {"\x1b[1;5D", {Ex(scan::CtrlLeft)}},
      {"\x1b[1;5C", {Ex(scan::CtrlRight)}}, {"\x1b[1;5F", {Ex(scan::CtrlEnd)}},
      {"\x1b[6;5~", {Ex(scan::CtrlPgDn)}}, {"\x1b[1;5H", {Ex(scan::CtrlHome)}},
      {"\x1b[5;5~", {Ex(scan::CtrlPgUp)}}, {"\x1b[Z", {Ex(scan::ShiftTab)}},
      {"\x1bO5P", {Ex(94)}},              {"\x1bO1;2Q", {Ex(85)}},  // older SS3 forms with modifiers
      // Combinations without a code of their own.
      {"\x1b[1;4A", {kUnknown}},          {"\x1b[1;3D", {kUnknown}},
      {"\x1b[1;5A", {kUnknown}},          {"\x1b[1;6P", {kUnknown}},
      {"\x1b[3;5~", {kUnknown}},          {"\x1b[1;9A", {kUnknown}},
      {"\x1b[E", {kUnknown}},             {"\x1b[1;8D", {kUnknown}},
  });
}

TEST(KeyDecoderFamilies, Vt220TmuxAndLinuxConsole) {
  ExpectDecodes({
      {"\x1b[1~", {Ex(scan::Home)}},  {"\x1b[4~", {Ex(scan::End)}},
      {"\x1b[11~", {Ex(59)}},        {"\x1b[12~", {Ex(60)}},
      {"\x1b[13~", {Ex(61)}},        {"\x1b[14~", {Ex(62)}},
      {"\x1b[[A", {Ex(59)}},         {"\x1b[[C", {Ex(61)}},
      {"\x1b[[E", {Ex(63)}},         {"\x1b[[F", {}},
      {"\x1b[25~", {Ex(86)}},        {"\x1b[34~", {Ex(93)}},  // Shift+F3, Shift+F10
      {"\x1b[G", {kUnknown}},        // keypad 5
  });
}

TEST(KeyDecoderFamilies, Rxvt) {
  ExpectDecodes({
      {"\x1b[7~", {Ex(scan::Home)}},      {"\x1b[8~", {Ex(scan::End)}},
      {"\x1b[28~", {Ex(88)}},            {"\x1b[23$", {Ex(scan::ShiftF11)}},
      {"\x1b[24$", {Ex(scan::ShiftF12)}}, {"\x1b[11^", {Ex(94)}},
      {"\x1b[21^", {Ex(103)}},           {"\x1b[24^", {Ex(scan::CtrlF12)}},
      {"\x1b[5^", {Ex(scan::CtrlPgUp)}},  {"\x1b[6^", {Ex(scan::CtrlPgDn)}},
      {"\x1b[7^", {Ex(scan::CtrlHome)}},  {"\x1b[8^", {Ex(scan::CtrlEnd)}},
      {"\x1bOd", {Ex(scan::CtrlLeft)}},   {"\x1bOc", {Ex(scan::CtrlRight)}},
      {"\x1bOa", {kUnknown}},            {"\x1bOb", {kUnknown}},
      {"\x1b[a", {Ex(scan::Up)}},         {"\x1b[d", {Ex(scan::Left)}},  // Shift+Up, Shift+Left
      {"\x1b[2$", {Ex(scan::Ins)}},       {"\x1b[23@", {kUnknown}},
      {"\x1b[25^", {kUnknown}},          // Ctrl+Shift+F3
      // Alt with a key arrives as ESC before the key's sequence.
      {"\x1b\x1b[11~", {Ex(104)}},          {"\x1b\x1b[21~", {Ex(113)}},
      {"\x1b\x1b[23~", {Ex(scan::AltF11)}},  {"\x1b\x1b[24~", {Ex(scan::AltF12)}},
      {"\x1b\x1bOP", {Ex(104)}},            {"\x1b\x1b[[E", {Ex(108)}},
      {"\x1b\x1b[D", {kUnknown}},           {"\x1b\x1b[25~", {kUnknown}},
      {"\x1b\x1b[11^", {kUnknown}},         {"\x1b\x1b\x1b[A", {Ch(27), kUnknown}},
  });
}

TEST(KeyDecoderFamilies, KittyProtocol) {
  ExpectDecodes({
      {"\x1b[27u", {Ch(27)}},             {"\x1b[13u", {Ch(13)}},
      {"\x1b[9u", {Ch(9)}},               {"\x1b[127u", {Ch(8)}},
      {"\x1b[13;5u", {Ch(10)}},           {"\x1b[127;5u", {Ch(127)}},
      {"\x1b[8;5u", {Ch(127)}},           {"\x1b[9;2u", {Ex(scan::ShiftTab)}},
      {"\x1b[97;5u", {Ch(1)}},            {"\x1b[122;5u", {Ch(26)}},
      {"\x1b[99;5u", {Ch(3)}},            {"\x1b[97;6u", {Ch(1)}},
      {"\x1b[93;5u", {Ch(29)}},           {"\x1b[92;5u", {Ch(28)}},
      {"\x1b[54;6u", {Ch(30)}},           {"\x1b[45;5u", {Ch(31)}},
      {"\x1b[50;5u", {Ex(scan::CtrlTwo)}}, {"\x1b[32;5u", {Ex(scan::CtrlTwo)}},
      {"\x1b[51;5u", {kUnknown}},         {"\x1b[120;3u", {Ex(scan::AltLetter('X'))}},
      {"\x1b[49;3u", {Ex(120)}},          {"\x1b[48;3u", {Ex(129)}},
      {"\x1b[61;3u", {Ex(131)}},          {"\x1b[97;2u", {Ch('A')}},
      {"\x1b[49:33;2u", {Ch('!')}},       {"\x1b[233u", {Ch(130)}},
      {"\x1b[8364u", {kUntypable}},       // a character without a glyph: the bell
      {"\x1b[57362;5u", {kBreak}},        {"\x1b[57359;5u", {kBreak}},
      {"\x1b[57362u", {kUnknown}},        {"\x1b[57361;5u", {Ex(scan::CtrlPrtSc)}},
      {"\x1b[57399u", {Ch('0')}},         {"\x1b[57409u", {Ch('.')}},
      {"\x1b[57414u", {Ch(13)}},          {"\x1b[57417u", {Ex(scan::Left)}},
      {"\x1b[57417;5u", {Ex(scan::CtrlLeft)}}, {"\x1b[57426u", {Ex(scan::Del)}},
      {"\x1b[P", {Ex(59)}},               {"\x1b[1;5:2D", {Ex(scan::CtrlLeft)}},  // a repeat is a press
      {"\x1b[97;5:3u", {}},               {"\x1b[1;5:3D", {}},                   // releases
      {"\x1b[57441;2u", {}},              {"\x1b[57358u", {}},                   // Shift, Caps Lock alone
      {"\x1b[97;69u", {Ch(1)}},           // Ctrl with Caps Lock on
      {"\x1b[57376u", {kUnknown}},        {"\x1b[97;7u", {kUnknown}},
      {"\x1b[97;9u", {kUnknown}},         {"\x1b[13;3u", {kUnknown}},
      {"\x1b[127;3u", {kUnknown}},        {"\x1b[27;5;13~", {Ch(10)}},  // xterm's other-keys form
  });
}

TEST(KeyDecoderFamilies, PuTTY) {
  ExpectDecodes({
      // Its default keyboard sends Ctrl with an arrow in the other cursor-key mode's form, which
      // the program never sets; Ctrl+Up and Ctrl+Down have no code and act as the arrows.
      {"\x1bOD", {Ex(scan::CtrlLeft)}},  {"\x1bOC", {Ex(scan::CtrlRight)}},
      {"\x1bOA", {Ex(scan::Up)}},        {"\x1bOB", {Ex(scan::Down)}},
      // Shift with an arrow in its xterm-style setting: the arrow, as on a PC.
      {"\x1b[1;2D", {Ex(scan::Left)}},   {"\x1b[1;2C", {Ex(scan::Right)}},
      {"\x1b[1;2A", {Ex(scan::Up)}},     {"\x1b[1;2B", {Ex(scan::Down)}},
      {"\x1b[1;6D", {Ex(scan::CtrlLeft)}}, {"\x1b[1;6C", {Ex(scan::CtrlRight)}},
      // F1..F10 in its VT100+ setting.
      {"\x1bOP", {Ex(59)}}, {"\x1bOQ", {Ex(60)}}, {"\x1bOR", {Ex(61)}}, {"\x1bOS", {Ex(62)}},
      {"\x1bOT", {Ex(63)}}, {"\x1bOU", {Ex(64)}}, {"\x1bOV", {Ex(65)}}, {"\x1bOW", {Ex(66)}},
      {"\x1bOX", {Ex(67)}}, {"\x1bOY", {Ex(68)}},
      // Home and End in its rxvt setting.
      {"\x1b[H", {Ex(scan::Home)}},      {"\x1bOw", {Ex(scan::End)}},
  });
}

TEST(KeyDecoderFamilies, ShiftLeavesCursorAndEditingKeysAsTheyAre) {
  ExpectDecodes({
      {"\x1b[1;2H", {Ex(scan::Home)}},     {"\x1b[1;2F", {Ex(scan::End)}},
      {"\x1b[2;2~", {Ex(scan::Ins)}},      {"\x1b[3;2~", {Ex(scan::Del)}},
      {"\x1b[5;2~", {Ex(scan::PgUp)}},     {"\x1b[6;2~", {Ex(scan::PgDn)}},
      {"\x1b[1;6H", {Ex(scan::CtrlHome)}}, {"\x1b[1;6F", {Ex(scan::CtrlEnd)}},
      {"\x1b[5;6~", {Ex(scan::CtrlPgUp)}}, {"\x1b[6;6~", {Ex(scan::CtrlPgDn)}},
      {"\x1b[c", {Ex(scan::Right)}},       {"\x1b[3$", {Ex(scan::Del)}},    // rxvt
      {"\x1b[7$", {Ex(scan::Home)}},       {"\x1b[8@", {Ex(scan::CtrlEnd)}},
      {"\x1b[57417;2u", {Ex(scan::Left)}}, {"\x1b[1;2:1D", {Ex(scan::Left)}},  // kitty
      // Shift still counts with the other keys, and with Alt nothing has a code.
      {"\x1b[1;2P", {Ex(84)}},            {"\x1b[Z", {Ex(scan::ShiftTab)}},
      {"\x1b[1;4D", {kUnknown}},          {"\x1b[1;6A", {kUnknown}},
      {"\x1b[3;6~", {kUnknown}},
  });
}

TEST(KeyDecoderFamilies, RxvtUnicodeApplicationKeypadEditingKeys) {
  // A keypad left in its application mode: the editing keys are keys, not digits.
  ExpectDecodes({
      {"\x1bOp", {Ex(scan::Ins)}},  {"\x1bOq", {Ex(scan::End)}},   {"\x1bOr", {Ex(scan::Down)}},
      {"\x1bOs", {Ex(scan::PgDn)}}, {"\x1bOt", {Ex(scan::Left)}},  {"\x1bOu", {kUnknown}},
      {"\x1bOv", {Ex(scan::Right)}}, {"\x1bOx", {Ex(scan::Up)}},   {"\x1bOy", {Ex(scan::PgUp)}},
      {"\x1bOn", {Ex(scan::Del)}},  {"\x1bOw", {Ex(scan::End)}},   // PuTTY's End wins over keypad Home
      {"\x1bOM", {Ch(13)}},        {"\x1bOk", {Ch('+')}},        {"\x1bOm", {Ch('-')}},
  });
}

TEST(KeyDecoderTerminalEntry, ItsKeyStringsWinOverTheBuiltInTable) {
  using platform::KeyString;
  using platform::keys::KeyRef;
  using platform::keys::Named;
  DecoderSettings settings;
  settings.keyStrings = {
      KeyString{"\x1b[P", KeyRef{Named::F4}},                       // CSI P is F1 elsewhere
      KeyString{"\x1b[M", KeyRef{Named::F1}},                       // no key elsewhere
      KeyString{"\x1b[R", KeyRef{Named::F6}},                       // F3 elsewhere
      KeyString{"\x1b\t", KeyRef{Named::Tab, platform::keys::kShift}},  // Alt+Tab elsewhere
      KeyString{"\x1bOd", KeyRef{Named::Home, platform::keys::kShift}},
      KeyString{"\x1b[[A", KeyRef{Named::F5}},
      KeyString{"\x1b[1;5A", KeyRef{Named::Down}},
  };
  ExpectDecodes(
      {
          {"\x1b[P", {Ex(62)}},                {"\x1b[M", {Ex(59)}},
          {"\x1b[R", {Ex(64)}},                {"\x1b\t", {Ex(scan::ShiftTab)}},
          {"\x1bOd", {Ex(scan::Home)}},         {"\x1b[[A", {Ex(63)}},
          {"\x1b[1;5A", {Ex(scan::Down)}},      {"\x1b\x1b[P", {Ex(107)}},  // Alt+F4
          {"\x1b\x1b\t", {kUnknown}},           // Alt+Shift+Tab
          {"\x1b[1;2P", {Ex(84)}},              // the rest of the table stays
          {"\x1b[Q", {Ex(60)}},                 {"\x1b[3;4R", {Position(3, 4)}},  // an answer first
      },
      settings, 1);
}

// The system's terminfo entry of a terminal type; the test fails when it is not installed.
DecoderSettings EntryOf(const char* terminalType) {
  DecoderSettings settings;
  settings.keyStrings = platform::TerminfoKeyStrings(terminalType);
  // Not an ASSERT, which cannot be used in a function that returns a value. The test goes on with
  // the built-in table alone, so further mismatches may follow this message.
  EXPECT_FALSE(settings.keyStrings.empty()) << "no terminfo entry for " << terminalType
                                            << " (Debian's ncurses-term has it)";
  return settings;
}

TEST(KeyDecoderTerminalEntry, PuttyScoKeysWithItsEntry) {
  ExpectDecodes(
      {
          {"\x1b[M", {Ex(59)}},  {"\x1b[N", {Ex(60)}},  {"\x1b[O", {Ex(61)}},  {"\x1b[P", {Ex(62)}},
          {"\x1b[Q", {Ex(63)}},  {"\x1b[R", {Ex(64)}},  {"\x1b[S", {Ex(65)}},  {"\x1b[T", {Ex(66)}},
          {"\x1b[U", {Ex(67)}},  {"\x1b[V", {Ex(68)}},  {"\x1b[W", {Ex(scan::F11)}}, {"\x1b[X", {Ex(scan::F12)}},
          {"\x1b[H", {Ex(scan::Home)}}, {"\x1b[F", {Ex(scan::End)}},  {"\x1b[L", {Ex(scan::Ins)}},
          {"\x1b[I", {Ex(scan::PgUp)}}, {"\x1b[G", {Ex(scan::PgDn)}}, {"\x1b[Z", {Ex(scan::ShiftTab)}},
          {"\x1b\x1b[O", {Ex(106)}},  // Alt+F3
          {"\x1bOD", {Ex(scan::CtrlLeft)}}, {"\x1b[1;5C", {Ex(scan::CtrlRight)}},  // not in the entry
      },
      EntryOf("putty-sco"));
  // Without the entry these bytes are xterm's F1 and F4, and no key.
  ExpectDecodes({{"\x1b[P", {Ex(59)}}, {"\x1b[S", {Ex(62)}}, {"\x1b[M", {}}});
}

TEST(KeyDecoderTerminalEntry, PuttyVt100KeysWithItsEntry) {
  ExpectDecodes(
      {
          {"\x1bOP", {Ex(59)}},  {"\x1bOT", {Ex(63)}},  {"\x1bOX", {Ex(67)}},  {"\x1bOY", {Ex(68)}},
          {"\x1bOZ", {Ex(scan::F11)}}, {"\x1bO[", {Ex(scan::F12)}},
          // The entry names the application-mode cursor keys, which the program never sets.
          {"\x1bOD", {Ex(scan::CtrlLeft)}}, {"\x1bOC", {Ex(scan::CtrlRight)}}, {"\x1b[D", {Ex(scan::Left)}},
          {"\x1b[1~", {Ex(scan::Home)}}, {"\x1b[4~", {Ex(scan::End)}},
      },
      EntryOf("putty-vt100"));
}

// st sends the screen's editing functions for its editing keys while the keypad is numeric.
TEST(KeyDecoderTerminalEntry, StEditingKeysWithTheNumericKeypad) {
  const std::vector<Case> st = {
      {"\x1b[P", {Ex(scan::Del)}},     {"\x1b[2K", {Ex(scan::Del)}},      // Del, Shift+Del
      {"\x1b[4h", {Ex(scan::Ins)}},    {"\x1b[4l", {Ex(scan::Ins)}},      // Ins, Shift+Ins
      {"\x1b[2J", {Ex(scan::Home)}},   {"\x1b[K", {Ex(scan::End)}},       // Shift+Home, Shift+End
      {"\x1b[J", {Ex(scan::CtrlEnd)}}, {"\x1b\x1b[4h", {kUnknown}},       // Ctrl+End, Alt+Ins
      {"\x1b[1;2P", {Ex(84)}},        {"\x1bOP", {Ex(59)}},             // its function keys stay
  };
  ExpectDecodes(st, EntryOf("st-256color"));
  ExpectDecodes(st, EntryOf("st"));
  // Without TERM's word, the rest are no other terminal's keys either.
  ExpectDecodes({{"\x1b[4h", {Ex(scan::Ins)}}, {"\x1b[J", {Ex(scan::CtrlEnd)}}, {"\x1b[2K", {Ex(scan::Del)}}});
}

// CSI P: the keyboard protocol's F1, st's Delete, the Linux console's Pause.
TEST(KeyDecoderTerminalEntry, CsiPIsOnlyTheKeyTheTerminalSaysItIs) {
  const std::string_view withProtocol = "\x1b[?0u\x1b[?62;22c", withoutProtocol = "\x1b[?62;22c";
  ExpectDecodes({
      {std::string(withProtocol) + "\x1b[P", {Flags(0), Attributes(), Ex(59)}},
      // Neither TERM nor the protocol tells which key it was: it does nothing.
      {std::string(withoutProtocol) + "\x1b[P", {Attributes()}},
      {std::string(withoutProtocol) + "\x1b[1;5P\x1bOP", {Attributes(), Ex(94), Ex(59)}},
  });
  ExpectDecodes({{std::string(withoutProtocol) + "\x1b[P", {Attributes(), Ex(scan::Del)}}}, EntryOf("st-256color"));
  ExpectDecodes({{std::string(withoutProtocol) + "\x1b[P", {Attributes(), kUnknown}}}, EntryOf("linux"));
}

TEST(KeyDecoderPlainBytes, ControlBytesAndEnter) {
  EXPECT_EQ(Decode(std::string_view("\0\3\r\n\t\x01\x1f a~", 10)),
            (std::vector{Ex(scan::CtrlTwo), Ch(3), Ch(13), Ch(10), Ch(9), Ch(1), Ch(31), Ch(' '), Ch('a'), Ch('~')}));
}

// Whichever of 127 and 8 the terminal uses to erase becomes 8, and the other becomes 127, so the
// two keys stay distinct under both settings.
TEST(KeyDecoderPlainBytes, EraseCharacterIsBackspaceTheOtherCtrlBackspace) {
  EXPECT_EQ(Decode("\x7f\x08", {.erase = 127}), (std::vector{Ch(8), Ch(127)}));
  EXPECT_EQ(Decode("\x7f\x08", {.erase = 8}), (std::vector{Ch(127), Ch(8)}));
}

TEST(KeyDecoderPlainBytes, LineFeedIsEnterFromAKeyboardThatIsNoTerminal) {
  ExpectDecodes(
      {
          {"1\n", {Ch('1'), Ch(13)}},
          {"1\r\n2\r\n", {Ch('1'), Ch(13), Ch('2'), Ch(13)}},  // CR LF is one Enter
          {"\n\n", {Ch(13), Ch(13)}},
          {"\r\r\n", {Ch(13), Ch(13)}},
          {"\n\r", {Ch(13), Ch(13)}},
          {"\r\x1b[A\n", {Ch(13), Ex(scan::Up), Ch(13)}},
          {"\x1b[1\n", {Ch(13)}},  // a line feed that breaks off a sequence
          {"\x1b\n", {kUnknown}},  // Alt with it stays no key
      },
      {.lineFeedIsEnter = true});
  EXPECT_EQ(Decode("1\n\r\n"), (std::vector{Ch('1'), Ch(10), Ch(13), Ch(10)}));  // a terminal's Ctrl+J
}

TEST(KeyDecoderPlainBytes, Utf8Typing) {
  ExpectDecodes({
      {"\xc3\xa9", {Ch(130)}},              // é
      {"\xc2\xbd", {Ch(171)}},              // ½
      {"\xe2\x95\x94", {Ch(201)}},          // ╔
      {"\xe2\x82\xac", {kUntypable}},       // € has no glyph: the bell
      {"\xe2\x99\xa5\xe2\x86\x90", {}},     // the glyphs of Ctrl+C and Esc type nothing
      {"\xf0\x9f\x98\x80x", {kUntypable, Ch('x')}},  // nor an emoji
      {"\xff\x80\xfe", {}},                 // no UTF-8 at all
      {"\xc3" "a", {Ch('a')}},              // a character cut short
      {"\xc0\xaf\xe0\x80\xaf", {}},         // over-long forms
      {"\xed\xa0\x80", {}},                 // a surrogate
      {"\xc3\x1b[A", {Ex(scan::Up)}},        // cut short by a sequence
      {"\xe2\x95" "\xc3\xa9", {Ch(130)}},
  });
}

TEST(KeyDecoderAlt, EscapeBeforeAKey) {
  ExpectDecodes({
      {"\x1bx", {Ex(scan::AltLetter('X'))}}, {"\x1bX", {Ex(scan::AltLetter('X'))}},
      {"\x1b" "a", {Ex(30)}},               {"\x1bm", {Ex(50)}},
      {"\x1b" "1", {Ex(120)}},              {"\x1b" "9", {Ex(128)}},
      {"\x1b" "0", {Ex(129)}},              {"\x1b-", {Ex(130)}},
      {"\x1b=", {Ex(131)}},                 {"\x1b\x7f", {kUnknown}},
      {"\x1b\x08", {kUnknown}},             {"\x1b\r", {kUnknown}},
      {"\x1b,", {kUnknown}},                {"\x1b\xc3\xa9" "b", {kUnknown, Ch('b')}},
      {"\x1b\x1b", {Ch(27), Ch(27)}},       {"\x1b\x1bq", {Ch(27), Ex(16)}},
      {"\x1b\x1b[", {Ch(27), kUnknown}},    {"\x1b\x1bO", {Ch(27), Ex(scan::AltLetter('O'))}},
      {"\x1bO", {Ex(scan::AltLetter('O'))}},  // nothing followed: Alt+O, not the start of a key
      {"\x1b[", {kUnknown}},
  });
}

// A ? after the bracket marks a reply: u ends the keyboard flags and c the device attributes. With
// > instead, or with an ending not known here, the sequence is dropped whole. Long answers have to
// be followed to their last byte, or their digits would be typed as keys.
TEST(KeyDecoderReplies, AnswersToTheStartUpQueriesAreEventsNotKeys) {
  // At 44 bytes this is shorter than the 47-byte attributes answer below, which must be kept. Its
  // 40-digit number fits no int, and no flags event may come of it.
  const std::string overlong = "\x1b[?" + std::string(40, '1') + "u";
  ExpectDecodes({
      {"\x1b[?1u", {Flags(1)}},
      {"\x1b[?0u\x1b[?62;22c", {Flags(0), Attributes()}},
      {"\x1b[?1;2c" "a", {Attributes(), Ch('a')}},
      // xterm's answer, and others longer than any key sequence.
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {Attributes()}},
      {"\x1b[?0u\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c" "b", {Flags(0), Attributes(), Ch('b')}},
      {"\x1b[?61;6;7;14;21;22;23;24;28;32;42;52;1000;1001c", {Attributes()}},
      {overlong, {}},
      {"\x1bOR\x1b[R", {Ex(61), Ex(61)}},
      {"\x1b[>1;4000;29c", {}},
      {"\x1b[?2026;2$y", {}},
  });
}

// Attributes end the waiting even if reports are still owed: in the fourth case one of two has
// come, and 1;2R afterwards is already Shift+F3, 86. F3 without parameters stays a key throughout,
// and a malformed 2;2;2R neither yields a report nor stops the next one from being accepted.
TEST(KeyDecoderReplies, PositionReportsOnlyWhileAwaited) {
  // Two asked for: every report until the device attributes answer is an answer (a third one
  // marked unasked, never a key); after it, xterm's F3 with modifiers.
  ExpectDecodes(
      {
          {"\x1b[12;40R\x1b[1;4R", {Position(12, 40), Position(1, 4)}},
          {"\x1b[?12;40R", {Position(12, 40)}},
          {"\x1b[1;5R\x1b[1;5R\x1b[1;5R", {Position(1, 5), Position(1, 5), Position(1, 5, true)}},
          {"\x1b[5;1R\x1b[?64;1;2c\x1b[1;2R", {Position(5, 1), Attributes(), Ex(86)}},
          {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c\x1b[1;3R", {Attributes(), Ex(106)}},
          {"\x1bOR\x1b[R\x1b[3;3R", {Ex(61), Ex(61), Position(3, 3)}},
          {"\x1b[2;2;2R\x1b[4;4R", {Position(4, 4)}},  // no report
      },
      {}, 2);
  // With none awaited, the first number must be 1 and the second a modifier: 1;5R is Ctrl+F3, 94 +
  // 2 = 96. Position-like forms such as 12;40R yield nothing.
  ExpectDecodes({
      {"\x1b[1;5R", {Ex(96)}},   {"\x1b[1;2R", {Ex(86)}},   {"\x1b[1;3R", {Ex(106)}},
      {"\x1b[1;6R", {kUnknown}}, {"\x1b[12;40R", {}},      {"\x1b[1;1R", {}},
      {"\x1b[?1;5R", {}},
  });
}

DecodedEvent DeviceControl(std::string_view body) {
  DecodedEvent e;
  e.kind = DecodedEvent::Kind::DeviceControl;
  std::copy(body.begin(), body.end(), e.text.begin());
  e.textLength = static_cast<std::uint8_t>(body.size());
  return e;
}

TEST(KeyDecoderReplies, DeviceControlStringsWhileAnswersAreAwaited) {
  const std::string overlong = "\x1bP" + std::string(40, '1') + "\x1b\\x";
  ExpectDecodes(
      {
          {"\x1bP1$r6 q\x1b\\", {DeviceControl("1$r6 q")}},
          {"\x1bP0$r\x1b\\a", {DeviceControl("0$r"), Ch('a')}},
          {"\x1bP1$r2 q\a\x1b[?64;1c", {DeviceControl("1$r2 q"), Attributes()}},
          {overlong, {Ch('x')}},                      // too long for an answer: dropped whole
          {"\x1bP1$r\x1b[A", {Ex(scan::Up)}},          // broken off by a key
          {"\x1bP1$r\x18" "b", {Ch('b')}},           // cancelled
          {"\x1b\x1bP1$r2 q\x1b\\", {Ch(27), DeviceControl("1$r2 q")}},  // Esc, then the answer
      },
      {}, 2);
  // Not awaited: ESC P is Alt+P, as before.
  ExpectDecodes({{"\x1bP", {K(Key::Scan(scan::AltLetter('P')))}}});
}

TEST(KeyDecoderMalformed, UnknownSequencesAreDroppedWhole) {
  const std::string longSequence = "\x1b[" + std::string(40, '1') + ";5Ab";
  ExpectDecodes({
      {"\x1b[99~x", {Ch('x')}},
      {"\x1b[1;2;3;4;5A", {}},
      {"\x1b[<0;10;5M", {}},  // a mouse report
      {"\x1b[I\x1b[O", {}},   // focus in and out
      {"\x1b[ A", {}},
      {"\x1b[2A", {}},
      {longSequence, {Ch('b')}},
      {"\x1b[1;\x03", {Ch(3)}},  // a control byte ends the sequence and still counts
      {"\x1b[12\x7f", {Ch(8)}},
      {"\x1b[1\x1b[B", {Ex(scan::Down)}},
      {"\x1bO\xc3\xa9", {Ch(130)}},
      {"\x1b[99999999999999999999~", {}},
      {"\x1b[?", {}},
  });
}

// DCS, OSC, APC, PM and SOS strings: read to their terminator and dropped, never typed.
TEST(KeyDecoderStrings, UnaskedStringsAreSwallowedWhole) {
  ExpectDecodes({
      {"\x1bP>|xterm(390)\x1b\\", {}},                         // XTVERSION's answer, ST
      {"a\x1bP1$r2 q\x1b\\b", {Ch('a'), Ch('b')}},             // DECRQSS's
      {"\x1b]11;rgb:ffff/ffff/ffff\x07x", {Ch('x')}},          // OSC 11's, BEL
      {"\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[A", {Ex(scan::Up)}},
      {"\x1b]2;t\xc3\xaftle\x07", {}},                         // UTF-8 in the body
      {"\x1b_Gi=1;OK\x1b\\", {}},  {"\x1b^privacy\x1b\\", {}},   {"\x1bXstart\x1b\\", {}},
      {"\x1bP\x1b\\", {}},                                       // an empty string
      {"\x1bPab\x18" "c", {Ch('c')}},                          // CAN cancels it
      {"\x1bPab\r", {Ch(13)}},                                  // a key breaks it off and counts
      {"\x1bPab\x1b[B", {Ex(scan::Down)}},                       // so does a sequence
      {"\x1bPab\x1b\x1b", {Ch(27)}},
      {"\x1b\x1bP1\x1b\\", {Ch(27)}},                            // Esc, then a string
  });
}

TEST(KeyDecoderStrings, TheIntroducerAloneIsAltWithItsKey) {
  ExpectDecodes({
      {"\x1bP", {Ex(scan::AltLetter('P'))}}, {"\x1bX", {Ex(scan::AltLetter('X'))}},
      {"\x1b]", {kUnknown}},                {"\x1b\x1b]", {Ch(27), kUnknown}},
  });
}

TEST(KeyDecoderStrings, SplitAcrossReads) {
  KeyDecoder decoder;
  std::vector<DecodedEvent> out;
  const std::string_view parts[] = {"x\x1b", "P>|xte", "rm(39", "0)\x1b", "\\y"};
  for (std::size_t i = 0; i < std::size(parts); ++i) decoder.Feed(Bytes(parts[i]), t0 + static_cast<int>(i) * 40ms, out);
  EXPECT_EQ(out, (std::vector{Ch('x'), Ch('y')}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  // Pieces of a string may come far apart, as over a slow link.
  out.clear();
  decoder.Feed(Bytes("\x1b]11;rgb:ff"), t0 + 1s, out);
  EXPECT_EQ(decoder.Deadline(), t0 + 1s + KeyDecoder::kStringPause);
  decoder.Tick(t0 + 1s + 400ms, out);
  decoder.Feed(Bytes("ff/ffff/ffff\x1b"), t0 + 1s + 400ms, out);
  decoder.Feed(Bytes("\\c"), t0 + 1s + 800ms, out);
  EXPECT_EQ(out, std::vector{Ch('c')});
  // One that stalls is dropped, and the keys after the pause are keys again.
  out.clear();
  decoder.Feed(Bytes("\x1b]11;rgb:ff"), t0 + 2s, out);
  decoder.Tick(t0 + 2s + KeyDecoder::kStringPause, out);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed(Bytes("ab"), t0 + 3s, out);
  EXPECT_EQ(out, (std::vector{Ch('a'), Ch('b')}));
  // The introducer alone waits as a lone ESC does: then it was Alt with its key.
  out.clear();
  decoder.Feed(Bytes("\x1bP"), t0 + 4s, out);
  EXPECT_EQ(decoder.Deadline(), t0 + 4s + KeyDecoder::kLoneEscape);
  decoder.Tick(t0 + 4s + KeyDecoder::kLoneEscape, out);
  EXPECT_EQ(out, std::vector{Ex(scan::AltLetter('P'))});
}

TEST(KeyDecoderStrings, OverTheLengthLimitTheRestIsKeys) {
  // Two kilobytes without a terminator and without a pause is typing, not an answer.
  const std::string within = "\x1bP" + std::string(2048, 'x') + "\x1b\\z";
  EXPECT_EQ(Decode(within), std::vector{Ch('z')});
  const std::string beyond = "\x1bP" + std::string(2049, 'x') + "yz";
  EXPECT_EQ(Decode(beyond), (std::vector{Ch('y'), Ch('z')}));
}

// The framework builds a new fixture for each test, so each starts with an idle decoder. Within a
// test the decoder persists, and a helper returns just the events its own call produced.
class EscapeTiming : public testing::Test {
 protected:
  std::vector<DecodedEvent> Feed(std::string_view bytes, Clock::duration at) {
    std::vector<DecodedEvent> out;
    decoder.Feed(Bytes(bytes), t0 + at, out);
    return out;
  }
  std::vector<DecodedEvent> Tick(Clock::duration at) {
    std::vector<DecodedEvent> out;
    decoder.Tick(t0 + at, out);
    return out;
  }
  KeyDecoder decoder;
};

TEST_F(EscapeTiming, LoneEscapeIsEscOnceItsWaitHasPassed) {
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_TRUE(Feed("\x1b", 0ms).empty());
  // The deadline tells the caller when to call Tick; without a pending byte there is none.
  EXPECT_EQ(decoder.Deadline(), t0 + 50ms);
  EXPECT_TRUE(Tick(49ms).empty());
  // The limit is inclusive: nothing at 49 ms, Esc at exactly 50 ms, and no second Esc from a later
  // Tick.
  EXPECT_EQ(Tick(50ms), std::vector{Ch(27)});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_TRUE(Tick(500ms).empty());
}

TEST_F(EscapeTiming, SequenceSplitAcrossReadsWithinTheWait) {
  EXPECT_TRUE(Feed("\x1b", 0ms).empty());
  EXPECT_EQ(Feed("[A", 49ms), std::vector{Ex(scan::Up)});
  EXPECT_TRUE(Feed("\x1b[1;", 100ms).empty());
  EXPECT_EQ(decoder.Deadline(), t0 + 150ms);
  EXPECT_TRUE(Feed("5", 140ms).empty());
  EXPECT_EQ(Feed("C", 180ms), std::vector{Ex(scan::CtrlRight)});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST_F(EscapeTiming, ByteAfterTheWaitIsAKeyOfItsOwn) {
  Feed("\x1b", 0ms);
  EXPECT_EQ(Feed("x", 60ms), (std::vector{Ch(27), Ch('x')}));  // without a Tick in between
  Feed("\x1b", 100ms);
  EXPECT_EQ(Feed("x", 120ms), std::vector{Ex(scan::AltLetter('X'))});
}

// A lone ESC that times out is a key, but a sequence with parameters is not: it goes without an
// event, and the late D is an ordinary letter. Finish drops it the same way and leaves the decoder
// usable.
TEST_F(EscapeTiming, StalledSequenceIsDroppedAndTheDecoderRecovers) {
  Feed("\x1b[1;5", 0ms);
  EXPECT_TRUE(Tick(50ms).empty());
  EXPECT_EQ(Feed("D", 60ms), std::vector{Ch('D')});
  Feed("\x1b[1;5", 100ms);
  std::vector<DecodedEvent> out;
  decoder.Finish(out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(Feed("D", 110ms), std::vector{Ch('D')});
}

bool Allowed(const DecodedEvent& e) {
  if (e.kind != DecodedEvent::Kind::Key) return e.key == Key{};
  switch (e.key.kind) {
    case Key::Kind::Character: return e.key.code != 0;
    case Key::Kind::ScanCode: return scan::IsListed(e.key.code);
    case Key::Kind::Unlisted:
    case Key::Kind::Break:
    case Key::Kind::Untypable: return e.key.code == 0;
    case Key::Kind::Terminate: return false;
  }
  return false;
}

TEST(KeyDecoderGarbage, RandomBytesNeverYieldAKeyOutsideTheAllowedSet) {
  // Bytes weighted towards the ones that steer the decoder.
  const std::string_view steering = "\x1b\x1b\x1b[[[OOO;;;:::0123456789~$^@uRcAPZ?<\x7f\x08\r\x03\x80\xc3\xe2\xf0\xff";
  // A fixed seed makes a failure repeatable with the same standard library; the distributions may
  // give other values with another one.
  std::mt19937 random(20261222);
  // Gaps of 0 to 80 ms fall on both sides of the 50 ms wait, so sequences are both continued and
  // timed out between rounds.
  std::uniform_int_distribution<int> anyByte(0, 255), length(1, 48), coin(0, 3), gap(0, 80);
  KeyDecoder decoder;
  std::vector<DecodedEvent> out;
  Clock::time_point now = t0;
  std::string bytes;
  for (int round = 0; round < 500000; ++round) {
    bytes.clear();
    // About one byte in four is drawn from all 256 values, the others from the steering set, since
    // evenly random bytes would seldom form a sequence.
    for (int i = length(random); i > 0; --i)
      bytes += coin(random) == 0 ? static_cast<char>(anyByte(random)) : steering[anyByte(random) % steering.size()];
    now += std::chrono::milliseconds(gap(random));
    // Most rounds skip Tick, which leaves it to Feed to notice that a wait has run out.
    if (coin(random) == 0) decoder.Tick(now, out);
    decoder.Feed(Bytes(bytes), now, out);
    // The casts print numbers; a byte-sized code would be shown as a character.
    for (const DecodedEvent& e : out) ASSERT_TRUE(Allowed(e)) << int(e.key.kind) << " " << int(e.key.code);
    out.clear();
  }
  decoder.Finish(out);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  out.clear();
  // Sent at the same moment as the last read: a leftover ESC would turn this into Alt+A, 30, so a
  // plain a shows that Finish cleared the state.
  decoder.Feed(Bytes("a"), now, out);
  EXPECT_EQ(out, std::vector{Ch('a')});
}

}  // namespace
