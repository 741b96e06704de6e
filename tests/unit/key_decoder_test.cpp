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
namespace ext = console::ext;

const Clock::time_point t0{};

DecodedEvent K(Key key) {
  DecodedEvent e;
  e.key = key;
  return e;
}
DecodedEvent Ch(std::uint8_t byte) { return K(Key::Char(byte)); }
DecodedEvent Ex(std::uint8_t code) { return K(Key::Ext(code)); }
const DecodedEvent kUnknown = K(Key::Unknown());
const DecodedEvent kBreak = K(Key::CtrlBreak());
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

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// All bytes at once, then the end of the input; `cursorReports` position reports awaited.
std::vector<DecodedEvent> Decode(std::string_view bytes, const DecoderSettings& settings = {}, int cursorReports = 0) {
  KeyDecoder decoder(settings);
  decoder.ExpectCursorReports(cursorReports);
  std::vector<DecodedEvent> out;
  decoder.Feed(Bytes(bytes), t0, out);
  decoder.Finish(out);
  return out;
}

// One byte per read, each well within the ESC wait of the one before.
std::vector<DecodedEvent> DecodeByteByByte(std::string_view bytes, const DecoderSettings& settings = {},
                                           int cursorReports = 0) {
  KeyDecoder decoder(settings);
  decoder.ExpectCursorReports(cursorReports);
  std::vector<DecodedEvent> out;
  for (std::size_t i = 0; i < bytes.size(); ++i) decoder.Feed(Bytes(bytes.substr(i, 1)), t0 + static_cast<int>(i) * 10ms, out);
  decoder.Finish(out);
  return out;
}

struct Case {
  std::string_view bytes;
  std::vector<DecodedEvent> events;
};

void ExpectDecodes(const std::vector<Case>& cases, const DecoderSettings& settings = {}, int cursorReports = 0) {
  for (const Case& c : cases) {
    std::string shown;
    for (const char ch : c.bytes) shown += ch == '\x1b' ? std::string("ESC") : std::string(1, ch);
    SCOPED_TRACE(shown);
    EXPECT_EQ(Decode(c.bytes, settings, cursorReports), c.events);
    EXPECT_EQ(DecodeByteByByte(c.bytes, settings, cursorReports), c.events);
  }
}

TEST(KeyDecoderFamilies, Xterm) {
  ExpectDecodes({
      {"\x1b[A", {Ex(ext::Up)}},          {"\x1b[B", {Ex(ext::Down)}},
      {"\x1b[C", {Ex(ext::Right)}},       {"\x1b[D", {Ex(ext::Left)}},
      {"\x1b[H", {Ex(ext::Home)}},        {"\x1b[F", {Ex(ext::End)}},
      {"\x1bOA", {Ex(ext::Up)}},          {"\x1bOH", {Ex(ext::Home)}},
      {"\x1b[2~", {Ex(ext::Ins)}},        {"\x1b[3~", {Ex(ext::Del)}},
      {"\x1b[5~", {Ex(ext::PgUp)}},       {"\x1b[6~", {Ex(ext::PgDn)}},
      {"\x1bOP", {Ex(59)}},               {"\x1bOS", {Ex(62)}},
      {"\x1b[15~", {Ex(63)}},             {"\x1b[17~", {Ex(64)}},
      {"\x1b[21~", {Ex(68)}},             {"\x1b[23~", {Ex(ext::F11)}},
      {"\x1b[24~", {Ex(ext::F12)}},       {"\x1b[1;2P", {Ex(84)}},
      {"\x1b[1;5P", {Ex(94)}},            {"\x1b[1;3S", {Ex(107)}},
      {"\x1b[15;2~", {Ex(88)}},           {"\x1b[21;5~", {Ex(103)}},
      {"\x1b[21;3~", {Ex(113)}},          {"\x1b[23;2~", {Ex(ext::ShiftF11)}},
      {"\x1b[24;2~", {Ex(ext::ShiftF12)}}, {"\x1b[23;5~", {Ex(ext::CtrlF11)}},
      {"\x1b[24;5~", {Ex(ext::CtrlF12)}}, {"\x1b[23;3~", {Ex(ext::AltF11)}},
      {"\x1b[24;3~", {Ex(ext::AltF12)}},  {"\x1b[1;5D", {Ex(ext::CtrlLeft)}},
      {"\x1b[1;5C", {Ex(ext::CtrlRight)}}, {"\x1b[1;5F", {Ex(ext::CtrlEnd)}},
      {"\x1b[6;5~", {Ex(ext::CtrlPgDn)}}, {"\x1b[1;5H", {Ex(ext::CtrlHome)}},
      {"\x1b[5;5~", {Ex(ext::CtrlPgUp)}}, {"\x1b[Z", {Ex(ext::ShiftTab)}},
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
      {"\x1b[1~", {Ex(ext::Home)}},  {"\x1b[4~", {Ex(ext::End)}},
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
      {"\x1b[7~", {Ex(ext::Home)}},      {"\x1b[8~", {Ex(ext::End)}},
      {"\x1b[28~", {Ex(88)}},            {"\x1b[23$", {Ex(ext::ShiftF11)}},
      {"\x1b[24$", {Ex(ext::ShiftF12)}}, {"\x1b[11^", {Ex(94)}},
      {"\x1b[21^", {Ex(103)}},           {"\x1b[24^", {Ex(ext::CtrlF12)}},
      {"\x1b[5^", {Ex(ext::CtrlPgUp)}},  {"\x1b[6^", {Ex(ext::CtrlPgDn)}},
      {"\x1b[7^", {Ex(ext::CtrlHome)}},  {"\x1b[8^", {Ex(ext::CtrlEnd)}},
      {"\x1bOd", {Ex(ext::CtrlLeft)}},   {"\x1bOc", {Ex(ext::CtrlRight)}},
      {"\x1bOa", {kUnknown}},            {"\x1bOb", {kUnknown}},
      {"\x1b[a", {Ex(ext::Up)}},         {"\x1b[d", {Ex(ext::Left)}},  // Shift+Up, Shift+Left
      {"\x1b[2$", {Ex(ext::Ins)}},       {"\x1b[23@", {kUnknown}},
      {"\x1b[25^", {kUnknown}},          // Ctrl+Shift+F3
      // Alt with a key arrives as ESC before the key's sequence.
      {"\x1b\x1b[11~", {Ex(104)}},          {"\x1b\x1b[21~", {Ex(113)}},
      {"\x1b\x1b[23~", {Ex(ext::AltF11)}},  {"\x1b\x1b[24~", {Ex(ext::AltF12)}},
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
      {"\x1b[8;5u", {Ch(127)}},           {"\x1b[9;2u", {Ex(ext::ShiftTab)}},
      {"\x1b[97;5u", {Ch(1)}},            {"\x1b[122;5u", {Ch(26)}},
      {"\x1b[99;5u", {Ch(3)}},            {"\x1b[97;6u", {Ch(1)}},
      {"\x1b[93;5u", {Ch(29)}},           {"\x1b[92;5u", {Ch(28)}},
      {"\x1b[54;6u", {Ch(30)}},           {"\x1b[45;5u", {Ch(31)}},
      {"\x1b[50;5u", {Ex(ext::CtrlTwo)}}, {"\x1b[32;5u", {Ex(ext::CtrlTwo)}},
      {"\x1b[51;5u", {kUnknown}},         {"\x1b[120;3u", {Ex(ext::AltLetter('X'))}},
      {"\x1b[49;3u", {Ex(120)}},          {"\x1b[48;3u", {Ex(129)}},
      {"\x1b[61;3u", {Ex(131)}},          {"\x1b[97;2u", {Ch('A')}},
      {"\x1b[49:33;2u", {Ch('!')}},       {"\x1b[233u", {Ch(130)}},
      {"\x1b[8364u", {}},                 // a character without a glyph
      {"\x1b[57362;5u", {kBreak}},        {"\x1b[57359;5u", {kBreak}},
      {"\x1b[57362u", {kUnknown}},        {"\x1b[57361;5u", {Ex(ext::CtrlPrtSc)}},
      {"\x1b[57399u", {Ch('0')}},         {"\x1b[57409u", {Ch('.')}},
      {"\x1b[57414u", {Ch(13)}},          {"\x1b[57417u", {Ex(ext::Left)}},
      {"\x1b[57417;5u", {Ex(ext::CtrlLeft)}}, {"\x1b[57426u", {Ex(ext::Del)}},
      {"\x1b[P", {Ex(59)}},               {"\x1b[1;5:2D", {Ex(ext::CtrlLeft)}},  // a repeat is a press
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
      {"\x1bOD", {Ex(ext::CtrlLeft)}},  {"\x1bOC", {Ex(ext::CtrlRight)}},
      {"\x1bOA", {Ex(ext::Up)}},        {"\x1bOB", {Ex(ext::Down)}},
      // Shift with an arrow in its xterm-style setting: the arrow, as on a PC.
      {"\x1b[1;2D", {Ex(ext::Left)}},   {"\x1b[1;2C", {Ex(ext::Right)}},
      {"\x1b[1;2A", {Ex(ext::Up)}},     {"\x1b[1;2B", {Ex(ext::Down)}},
      {"\x1b[1;6D", {Ex(ext::CtrlLeft)}}, {"\x1b[1;6C", {Ex(ext::CtrlRight)}},
      // F1..F10 in its VT100+ setting.
      {"\x1bOP", {Ex(59)}}, {"\x1bOQ", {Ex(60)}}, {"\x1bOR", {Ex(61)}}, {"\x1bOS", {Ex(62)}},
      {"\x1bOT", {Ex(63)}}, {"\x1bOU", {Ex(64)}}, {"\x1bOV", {Ex(65)}}, {"\x1bOW", {Ex(66)}},
      {"\x1bOX", {Ex(67)}}, {"\x1bOY", {Ex(68)}},
      // Home and End in its rxvt setting.
      {"\x1b[H", {Ex(ext::Home)}},      {"\x1bOw", {Ex(ext::End)}},
  });
}

TEST(KeyDecoderFamilies, ShiftLeavesCursorAndEditingKeysAsTheyAre) {
  ExpectDecodes({
      {"\x1b[1;2H", {Ex(ext::Home)}},     {"\x1b[1;2F", {Ex(ext::End)}},
      {"\x1b[2;2~", {Ex(ext::Ins)}},      {"\x1b[3;2~", {Ex(ext::Del)}},
      {"\x1b[5;2~", {Ex(ext::PgUp)}},     {"\x1b[6;2~", {Ex(ext::PgDn)}},
      {"\x1b[1;6H", {Ex(ext::CtrlHome)}}, {"\x1b[1;6F", {Ex(ext::CtrlEnd)}},
      {"\x1b[5;6~", {Ex(ext::CtrlPgUp)}}, {"\x1b[6;6~", {Ex(ext::CtrlPgDn)}},
      {"\x1b[c", {Ex(ext::Right)}},       {"\x1b[3$", {Ex(ext::Del)}},    // rxvt
      {"\x1b[7$", {Ex(ext::Home)}},       {"\x1b[8@", {Ex(ext::CtrlEnd)}},
      {"\x1b[57417;2u", {Ex(ext::Left)}}, {"\x1b[1;2:1D", {Ex(ext::Left)}},  // kitty
      // Shift still counts with the other keys, and with Alt nothing has a code.
      {"\x1b[1;2P", {Ex(84)}},            {"\x1b[Z", {Ex(ext::ShiftTab)}},
      {"\x1b[1;4D", {kUnknown}},          {"\x1b[1;6A", {kUnknown}},
      {"\x1b[3;6~", {kUnknown}},
  });
}

TEST(KeyDecoderFamilies, RxvtUnicodeApplicationKeypadEditingKeys) {
  // A keypad left in its application mode: the editing keys are keys, not digits.
  ExpectDecodes({
      {"\x1bOp", {Ex(ext::Ins)}},  {"\x1bOq", {Ex(ext::End)}},   {"\x1bOr", {Ex(ext::Down)}},
      {"\x1bOs", {Ex(ext::PgDn)}}, {"\x1bOt", {Ex(ext::Left)}},  {"\x1bOu", {kUnknown}},
      {"\x1bOv", {Ex(ext::Right)}}, {"\x1bOx", {Ex(ext::Up)}},   {"\x1bOy", {Ex(ext::PgUp)}},
      {"\x1bOn", {Ex(ext::Del)}},  {"\x1bOw", {Ex(ext::End)}},   // PuTTY's End wins over keypad Home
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
          {"\x1b[R", {Ex(64)}},                {"\x1b\t", {Ex(ext::ShiftTab)}},
          {"\x1bOd", {Ex(ext::Home)}},         {"\x1b[[A", {Ex(63)}},
          {"\x1b[1;5A", {Ex(ext::Down)}},      {"\x1b\x1b[P", {Ex(107)}},  // Alt+F4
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
  EXPECT_FALSE(settings.keyStrings.empty()) << "no terminfo entry for " << terminalType
                                            << " (Debian's ncurses-term has it)";
  return settings;
}

TEST(KeyDecoderTerminalEntry, PuttyScoKeysWithItsEntry) {
  ExpectDecodes(
      {
          {"\x1b[M", {Ex(59)}},  {"\x1b[N", {Ex(60)}},  {"\x1b[O", {Ex(61)}},  {"\x1b[P", {Ex(62)}},
          {"\x1b[Q", {Ex(63)}},  {"\x1b[R", {Ex(64)}},  {"\x1b[S", {Ex(65)}},  {"\x1b[T", {Ex(66)}},
          {"\x1b[U", {Ex(67)}},  {"\x1b[V", {Ex(68)}},  {"\x1b[W", {Ex(ext::F11)}}, {"\x1b[X", {Ex(ext::F12)}},
          {"\x1b[H", {Ex(ext::Home)}}, {"\x1b[F", {Ex(ext::End)}},  {"\x1b[L", {Ex(ext::Ins)}},
          {"\x1b[I", {Ex(ext::PgUp)}}, {"\x1b[G", {Ex(ext::PgDn)}}, {"\x1b[Z", {Ex(ext::ShiftTab)}},
          {"\x1b\x1b[O", {Ex(106)}},  // Alt+F3
          {"\x1bOD", {Ex(ext::CtrlLeft)}}, {"\x1b[1;5C", {Ex(ext::CtrlRight)}},  // not in the entry
      },
      EntryOf("putty-sco"));
  // Without the entry these bytes are xterm's F1 and F4, and no key.
  ExpectDecodes({{"\x1b[P", {Ex(59)}}, {"\x1b[S", {Ex(62)}}, {"\x1b[M", {}}});
}

TEST(KeyDecoderTerminalEntry, PuttyVt100KeysWithItsEntry) {
  ExpectDecodes(
      {
          {"\x1bOP", {Ex(59)}},  {"\x1bOT", {Ex(63)}},  {"\x1bOX", {Ex(67)}},  {"\x1bOY", {Ex(68)}},
          {"\x1bOZ", {Ex(ext::F11)}}, {"\x1bO[", {Ex(ext::F12)}},
          // The entry names the application-mode cursor keys, which the program never sets.
          {"\x1bOD", {Ex(ext::CtrlLeft)}}, {"\x1bOC", {Ex(ext::CtrlRight)}}, {"\x1b[D", {Ex(ext::Left)}},
          {"\x1b[1~", {Ex(ext::Home)}}, {"\x1b[4~", {Ex(ext::End)}},
      },
      EntryOf("putty-vt100"));
}

TEST(KeyDecoderPlainBytes, ControlBytesAndEnter) {
  EXPECT_EQ(Decode(std::string_view("\0\3\r\n\t\x01\x1f a~", 10)),
            (std::vector{Ex(ext::CtrlTwo), Ch(3), Ch(13), Ch(10), Ch(9), Ch(1), Ch(31), Ch(' '), Ch('a'), Ch('~')}));
}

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
          {"\r\x1b[A\n", {Ch(13), Ex(ext::Up), Ch(13)}},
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
      {"\xe2\x82\xac", {}},                 // € has no glyph
      {"\xe2\x99\xa5\xe2\x86\x90", {}},     // the glyphs of Ctrl+C and Esc type nothing
      {"\xf0\x9f\x98\x80x", {Ch('x')}},     // nor an emoji
      {"\xff\x80\xfe", {}},                 // no UTF-8 at all
      {"\xc3" "a", {Ch('a')}},              // a character cut short
      {"\xc0\xaf\xe0\x80\xaf", {}},         // over-long forms
      {"\xed\xa0\x80", {}},                 // a surrogate
      {"\xc3\x1b[A", {Ex(ext::Up)}},        // cut short by a sequence
      {"\xe2\x95" "\xc3\xa9", {Ch(130)}},
  });
}

TEST(KeyDecoderAlt, EscapeBeforeAKey) {
  ExpectDecodes({
      {"\x1bx", {Ex(ext::AltLetter('X'))}}, {"\x1bX", {Ex(ext::AltLetter('X'))}},
      {"\x1b" "a", {Ex(30)}},               {"\x1bm", {Ex(50)}},
      {"\x1b" "1", {Ex(120)}},              {"\x1b" "9", {Ex(128)}},
      {"\x1b" "0", {Ex(129)}},              {"\x1b-", {Ex(130)}},
      {"\x1b=", {Ex(131)}},                 {"\x1b\x7f", {kUnknown}},
      {"\x1b\x08", {kUnknown}},             {"\x1b\r", {kUnknown}},
      {"\x1b,", {kUnknown}},                {"\x1b\xc3\xa9" "b", {kUnknown, Ch('b')}},
      {"\x1b\x1b", {Ch(27), Ch(27)}},       {"\x1b\x1bq", {Ch(27), Ex(16)}},
      {"\x1b\x1b[", {Ch(27), kUnknown}},    {"\x1b\x1bO", {Ch(27), Ex(ext::AltLetter('O'))}},
      {"\x1bO", {Ex(ext::AltLetter('O'))}},  // nothing followed: Alt+O, not the start of a key
      {"\x1b[", {kUnknown}},
  });
}

TEST(KeyDecoderReplies, AnswersToTheStartUpQueriesAreEventsNotKeys) {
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
  ExpectDecodes({
      {"\x1b[1;5R", {Ex(96)}},   {"\x1b[1;2R", {Ex(86)}},   {"\x1b[1;3R", {Ex(106)}},
      {"\x1b[1;6R", {kUnknown}}, {"\x1b[12;40R", {}},      {"\x1b[1;1R", {}},
      {"\x1b[?1;5R", {}},
  });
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
      {"\x1b[1\x1b[B", {Ex(ext::Down)}},
      {"\x1bO\xc3\xa9", {Ch(130)}},
      {"\x1b[99999999999999999999~", {}},
      {"\x1b[?", {}},
  });
}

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
  EXPECT_EQ(decoder.Deadline(), t0 + 50ms);
  EXPECT_TRUE(Tick(49ms).empty());
  EXPECT_EQ(Tick(50ms), std::vector{Ch(27)});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_TRUE(Tick(500ms).empty());
}

TEST_F(EscapeTiming, SequenceSplitAcrossReadsWithinTheWait) {
  EXPECT_TRUE(Feed("\x1b", 0ms).empty());
  EXPECT_EQ(Feed("[A", 49ms), std::vector{Ex(ext::Up)});
  EXPECT_TRUE(Feed("\x1b[1;", 100ms).empty());
  EXPECT_EQ(decoder.Deadline(), t0 + 150ms);
  EXPECT_TRUE(Feed("5", 140ms).empty());
  EXPECT_EQ(Feed("C", 180ms), std::vector{Ex(ext::CtrlRight)});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST_F(EscapeTiming, ByteAfterTheWaitIsAKeyOfItsOwn) {
  Feed("\x1b", 0ms);
  EXPECT_EQ(Feed("x", 60ms), (std::vector{Ch(27), Ch('x')}));  // without a Tick in between
  Feed("\x1b", 100ms);
  EXPECT_EQ(Feed("x", 120ms), std::vector{Ex(ext::AltLetter('X'))});
}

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
    case Key::Kind::Extended: return ext::IsListed(e.key.code);
    case Key::Kind::Unlisted:
    case Key::Kind::Break: return e.key.code == 0;
    case Key::Kind::Terminate: return false;
  }
  return false;
}

TEST(KeyDecoderGarbage, RandomBytesNeverYieldAKeyOutsideTheAllowedSet) {
  // Bytes weighted towards the ones that steer the decoder.
  const std::string_view steering = "\x1b\x1b\x1b[[[OOO;;;:::0123456789~$^@uRcAPZ?<\x7f\x08\r\x03\x80\xc3\xe2\xf0\xff";
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> anyByte(0, 255), length(1, 48), coin(0, 3), gap(0, 80);
  KeyDecoder decoder;
  std::vector<DecodedEvent> out;
  Clock::time_point now = t0;
  std::string bytes;
  for (int round = 0; round < 500000; ++round) {
    bytes.clear();
    for (int i = length(random); i > 0; --i)
      bytes += coin(random) == 0 ? static_cast<char>(anyByte(random)) : steering[anyByte(random) % steering.size()];
    now += std::chrono::milliseconds(gap(random));
    if (coin(random) == 0) decoder.Tick(now, out);
    decoder.Feed(Bytes(bytes), now, out);
    for (const DecodedEvent& e : out) ASSERT_TRUE(Allowed(e)) << int(e.key.kind) << " " << int(e.key.code);
    out.clear();
  }
  decoder.Finish(out);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  out.clear();
  decoder.Feed(Bytes("a"), now, out);
  EXPECT_EQ(out, std::vector{Ch('a')});
}

}  // namespace
