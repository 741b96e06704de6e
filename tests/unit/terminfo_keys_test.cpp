// The key strings read from the system's terminfo entries (Debian's ncurses-base and
// ncurses-term): which strings are taken, for which key, and which are left out.
#include "platform/input/terminfo_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::KeyString;
using platform::TerminfoKeyStrings;
using platform::keys::kAlt;
using platform::keys::kCtrl;
using platform::keys::kShift;
using platform::keys::Named;

struct Expected {
  Named named;
  std::uint8_t mods = 0;
};

// The key a string stands for, the first that names it as the decoder takes it.
std::optional<Expected> KeyOf(const std::vector<KeyString>& strings, std::string_view bytes) {
  for (const KeyString& s : strings)
    if (s.bytes == bytes) return Expected{s.key.named, s.key.mods};
  return std::nullopt;
}

std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) shown += c == '\x1b' ? std::string("ESC") : c == '\t' ? std::string("TAB") : std::string(1, c);
  return shown;
}

TEST(TerminfoKeyStrings, NoneWithoutAnEntry) {
  EXPECT_TRUE(TerminfoKeyStrings(nullptr).empty());
  EXPECT_TRUE(TerminfoKeyStrings("").empty());
  EXPECT_TRUE(TerminfoKeyStrings("no-such-terminal-type").empty());
  EXPECT_TRUE(TerminfoKeyStrings("../../etc/passwd").empty());
}

TEST(TerminfoKeyStrings, TheKeysOfInstalledEntries) {
  struct Row {
    std::string_view bytes;
    std::optional<Expected> key;  // none: the string is not taken
  };
  struct Entry {
    const char* type;
    std::vector<Row> rows;
  };
  const Entry entries[] = {
      {"putty-sco",
       {{"\x1b[M", Expected{Named::F1}}, {"\x1b[P", Expected{Named::F4}}, {"\x1b[X", Expected{Named::F12}},
        {"\x1b[L", Expected{Named::Ins}}, {"\x1b[G", Expected{Named::PgDn}}, {"\x1b[Z", Expected{Named::Tab, kShift}},
        {"\x1b[A", Expected{Named::Up}},  // also its Shift+Up: the plain key comes first
        {"\x7f", std::nullopt}}},         // Del is the byte 127: not an escape sequence
      {"putty-vt100",
       {{"\x1bOT", Expected{Named::F5}}, {"\x1bOY", Expected{Named::F10}}, {"\x1bO[", Expected{Named::F12}},
        {"\x1bOD", std::nullopt}, {"\x1bOA", std::nullopt}}},  // application-mode cursor keys
      {"xterm-256color",
       {{"\x1bOP", Expected{Named::F1}}, {"\x1b[15~", Expected{Named::F5}}, {"\x1b[1;2D", Expected{Named::Left, kShift}},
        {"\x1b[1;5D", Expected{Named::Left, kCtrl}}, {"\x1b[1;5F", Expected{Named::End, kCtrl}},
        {"\x1b[3;3~", Expected{Named::Del, kAlt}}, {"\x1b[6;6~", Expected{Named::PgDn, kCtrl | kShift}},
        {"\x1bOD", std::nullopt}, {"\x1bOH", std::nullopt}, {"\x1b[1;2P", std::nullopt}}},  // F13 is not read
      {"linux",
       {{"\x1b[[A", Expected{Named::F1}}, {"\x1b\t", Expected{Named::Tab, kShift}}, {"\x1b[D", Expected{Named::Left}},
        {"\x1b[1~", Expected{Named::Home}}}},
      {"rxvt-unicode",
       {{"\x1b[D", Expected{Named::Left}},  // its keypad-transmit mode leaves the cursor keys alone
        {"\x1bOd", Expected{Named::Left, kCtrl}}, {"\x1b[8@", Expected{Named::End, kCtrl | kShift}},
        {"\x1b[7$", Expected{Named::Home, kShift}}, {"\x1b[11~", Expected{Named::F1}}}},
      {"screen", {{"\x1bOD", std::nullopt}, {"\x1b[1~", Expected{Named::Home}}}},
      {"tmux-256color", {{"\x1bOD", std::nullopt}, {"\x1b[1;5C", Expected{Named::Right, kCtrl}}}},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.type);
    const std::vector<KeyString> strings = TerminfoKeyStrings(entry.type);
    ASSERT_FALSE(strings.empty()) << "no terminfo entry for " << entry.type << " (Debian's ncurses-term has it)";
    for (const KeyString& s : strings) EXPECT_EQ(s.bytes.front(), '\x1b') << Shown(s.bytes);
    for (const Row& row : entry.rows) {
      SCOPED_TRACE(Shown(row.bytes));
      const auto key = KeyOf(strings, row.bytes);
      ASSERT_EQ(key.has_value(), row.key.has_value());
      if (!key) continue;
      EXPECT_EQ(key->named, row.key->named);
      EXPECT_EQ(key->mods, row.key->mods);
    }
  }
}

}  // namespace
