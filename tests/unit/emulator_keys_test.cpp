// Every key recorded from real terminal emulators (tests/data/emulator_keys, written by
// scripts/record-emulator-keys), in the keyboard modes the program sets, through the key
// decoder as the program sets it up for that terminal: its TERM's key strings, its erase
// character, and its answer to the start-up queries first. Each key must decode to what the
// README's key table says it does, or to nothing where the key cannot be told apart from
// another (a key that does nothing rather than something else).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"
#include "platform/cp437.hpp"
#include "platform/input/key_decoder.hpp"
#include "platform/input/terminfo_keys.hpp"

namespace {

using console::Key;
namespace scan = console::scan;
using namespace std::chrono_literals;

const std::filesystem::path kFolder = std::filesystem::path(TALLY_SOURCE_DIR) / "tests/data/emulator_keys";

struct Row {
  std::string key;
  std::optional<std::string> bytes;  // none: the emulator kept the key for itself
};

struct Recording {
  std::string emulator;
  bool legacy = false;  // a terminal with the keyboard protocol, before the program pushed it
  std::string term;
  std::string answer;  // to the keyboard-protocol query and the device attributes request
  std::vector<Row> rows;
};

std::string FromHex(std::string_view hex) {
  std::string bytes;
  std::istringstream in{std::string(hex)};
  for (std::string pair; in >> pair;) bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  return bytes;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

Recording Read(const std::filesystem::path& keys) {
  Recording recording;
  recording.emulator = keys.filename().string().substr(0, keys.filename().string().find('.'));
  recording.legacy = keys.filename().string().ends_with("-legacy.keys");
  std::ifstream in(keys);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("# TERM: ")) recording.term = line.substr(8);
    if (line.empty() || line.front() == '#') continue;
    const auto fields = Fields(line);
    if (fields.size() < 2) continue;
    recording.rows.push_back({fields[0], fields[1] == "-" ? std::nullopt : std::optional(FromHex(fields[1]))});
  }
  std::ifstream probes(kFolder / (recording.emulator + ".probes"));
  for (std::string line; std::getline(probes, line);) {
    const auto fields = Fields(line);
    if (fields.size() == 2 && fields[0] == "answer CSI ? u CSI c" && fields[1] != "-") recording.answer = FromHex(fields[1]);
  }
  return recording;
}

// The recordings of the modes the program sets: the numeric keypad with normal cursor keys
// and the kitty keyboard protocol pushed where the terminal has it; and, for those terminals,
// without the protocol, as they send until the push has reached them.
std::vector<Recording> Recordings() {
  std::vector<Recording> recordings;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".numeric.keys") || name.ends_with(".numeric-legacy.keys")) recordings.push_back(Read(entry.path()));
  }
  return recordings;
}

// What a key does, by the README's key table: the program's key, or none for a key that does
// nothing (a combination without a code of its own).
using Outcome = std::optional<Key>;

Outcome Expected(std::string_view name) {
  const auto F = [](int n) { return Key::Scan(static_cast<std::uint8_t>(n <= 10 ? scan::F1 + n - 1 : n == 11 ? scan::F11 : scan::F12)); };
  struct Named {
    std::string_view name;
    Outcome plain, ctrl;
  };
  static const Named kEditing[] = {
      {"Home", Key::Scan(scan::Home), Key::Scan(scan::CtrlHome)}, {"End", Key::Scan(scan::End), Key::Scan(scan::CtrlEnd)},
      {"Ins", Key::Scan(scan::Ins), std::nullopt},              {"Del", Key::Scan(scan::Del), std::nullopt},
      {"PgUp", Key::Scan(scan::PgUp), Key::Scan(scan::CtrlPgUp)}, {"PgDn", Key::Scan(scan::PgDn), Key::Scan(scan::CtrlPgDn)},
      {"Up", Key::Scan(scan::Up), std::nullopt},                {"Down", Key::Scan(scan::Down), std::nullopt},
      {"Left", Key::Scan(scan::Left), Key::Scan(scan::CtrlLeft)}, {"Right", Key::Scan(scan::Right), Key::Scan(scan::CtrlRight)},
  };
  std::string_view mod;
  std::string_view base = name;
  for (const std::string_view prefix : {"Shift+", "Ctrl+", "Alt+"})
    if (name.starts_with(prefix) && name.size() > prefix.size()) {
      mod = prefix;
      base = name.substr(prefix.size());
    }
  if (base.size() >= 2 && base.front() == 'F' && std::isdigit(static_cast<unsigned char>(base[1]))) {
    const int n = std::stoi(std::string(base.substr(1)));
    const Key plain = F(n);
    if (mod.empty()) return plain;
    if (n <= 10) return Key::Scan(static_cast<std::uint8_t>(plain.code + (mod == "Shift+" ? 25 : mod == "Ctrl+" ? 35 : 45)));
    const bool f11 = n == 11;
    return Key::Scan(mod == "Shift+" ? (f11 ? scan::ShiftF11 : scan::ShiftF12)
                    : mod == "Ctrl+" ? (f11 ? scan::CtrlF11 : scan::CtrlF12)
                                     : (f11 ? scan::AltF11 : scan::AltF12));
  }
  const std::string_view keypad = base.starts_with("KP ") ? base.substr(3) : std::string_view{};
  for (const Named& key : kEditing)
    if (base == key.name || keypad == key.name) {
      if (mod == "Ctrl+") return key.ctrl;
      if (mod == "Alt+") return std::nullopt;
      return key.plain;  // Shift with a cursor or editing key is the key alone
    }
  if (keypad == "Begin") return std::nullopt;
  if (keypad == "Enter") return Key::Char(13);
  if (keypad.size() == 1) return Key::Char(static_cast<std::uint8_t>(keypad.front()));  // + - * / . and digits
  if (name == "Backspace") return Key::Char(8);
  if (name == "Ctrl+Backspace") return Key::Char(127);
  if (name == "Tab") return Key::Char(9);
  if (name == "Shift+Tab") return Key::Scan(scan::ShiftTab);
  if (name == "Enter") return Key::Char(13);
  if (name == "Ctrl+Enter") return Key::Char(10);
  if (name == "Esc") return Key::Char(27);
  if (name == "Ctrl+PrtSc") return Key::Scan(scan::CtrlPrtSc);
  if (name == "Ctrl+Break") return Key::CtrlBreak();
  if (name == "é") return Key::Char(130);
  if (mod == "Alt+") {
    if (base.size() != 1) return std::nullopt;  // Alt+Backspace, Alt+Enter
    const char c = base.front();
    if (c >= 'A' && c <= 'Z') return Key::Scan(scan::AltLetter(c));
    if (c >= '1' && c <= '9') return Key::Scan(static_cast<std::uint8_t>(scan::AltOne + c - '1'));
    return Key::Scan(static_cast<std::uint8_t>(scan::AltOne + (c == '0' ? 9 : c == '-' ? 10 : 11)));
  }
  if (mod == "Ctrl+" && base.size() == 1) {
    const char c = base.front();
    if (c >= 'A' && c <= 'Z') return Key::Char(static_cast<std::uint8_t>(c - 'A' + 1));
    switch (c) {
      case '2': return Key::Scan(scan::CtrlTwo);
      case '6': case '^': return Key::Char(30);
      case '[': return Key::Char(27);
      case '\\': return Key::Char(28);
      case ']': return Key::Char(29);
      case '_': return Key::Char(31);
      default: break;
    }
  }
  if (name == "Ctrl+Space") return Key::Scan(scan::CtrlTwo);
  if (name.size() == 1) return Key::Char(static_cast<std::uint8_t>(name.front()));
  ADD_FAILURE() << "no expectation for the key " << name;
  return std::nullopt;
}

// Keys whose bytes cannot be told apart from another key's, each with what it does instead.
struct Exception {
  std::string_view emulator, key;
  Outcome outcome;
  std::string_view why;
};
const Exception kExceptions[] = {
    {"alacritty", "KP Enter", Key::Char(10), "a line feed, as Ctrl+J sends it: it does what Ctrl+J does (nothing)"},
    {"tmux", "KP Enter", Key::Char(10), "a line feed, as Ctrl+J sends it: it does what Ctrl+J does (nothing)"},
    {"linux", "Ctrl+Break", std::nullopt, "the bytes of Pause, which alone is no key"},
    {"pterm", "Ctrl+Up", Key::Scan(scan::Up), "the other cursor-key mode's Up: it acts as Up"},
    {"pterm", "Ctrl+Down", Key::Scan(scan::Down), "the other cursor-key mode's Down: it acts as Down"},
};

// xterm's Alt by default (metaSendsEscape off, eightBitInput on): Alt+key is the key's
// character with the eighth bit set, the same bytes as typing that character.
std::optional<Outcome> EightBitAlt(const Row& row) {
  if (!row.key.starts_with("Alt+") || row.bytes->size() != 2) return std::nullopt;
  const auto b0 = static_cast<unsigned char>((*row.bytes)[0]), b1 = static_cast<unsigned char>((*row.bytes)[1]);
  if ((b0 & 0xE0) != 0xC0 || (b1 & 0xC0) != 0x80) return std::nullopt;
  const char32_t typed = static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
  const std::string_view base = std::string_view(row.key).substr(4);
  const char32_t plain = base == "Backspace" ? 0x7F : base.size() == 1 ? static_cast<char32_t>(std::tolower(base.front())) : 0;
  if (plain == 0 || typed != (plain | 0x80)) return std::nullopt;
  const auto glyph = platform::UnicodeToCp437(typed);
  // ¶ and § have the glyphs of control bytes, which type nothing.
  return glyph && *glyph >= 32 ? Outcome(Key::Char(*glyph)) : std::nullopt;
}

std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      shown += "ESC ";
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[6];
      std::snprintf(hex, sizeof hex, "\\x%02x ", b);
      shown += hex;
    } else {
      shown += c;
      shown += ' ';
    }
  }
  return shown;
}

std::string Shown(const Outcome& outcome) {
  if (!outcome) return "nothing";
  static constexpr const char* kKinds[] = {"char", "ext", "unlisted", "break", "terminate", "untypable"};
  return std::string(kKinds[static_cast<int>(outcome->kind)]) + " " + std::to_string(outcome->code);
}

class Decoding {
 public:
  explicit Decoding(const Recording& recording) : decoder_(Settings(recording)) {
    const std::string_view answer = recording.answer;
    decoder_.Feed({reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()}, now_, events_);
    events_.clear();
  }

  // What the bytes decode to: one key, or nothing (no key, one the program does not know, or a
  // character it cannot hold).
  Outcome Decode(std::string_view bytes, std::string& trouble) {
    now_ += 1s;
    decoder_.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, now_, events_);
    decoder_.Tick(now_ + 200ms, events_);
    std::vector<Key> keys;
    for (const auto& event : events_)
      if (event.kind == platform::DecodedEvent::Kind::Key && event.key.kind != Key::Kind::Unlisted &&
          event.key.kind != Key::Kind::Untypable)  // keys that do nothing (the latter with the bell)
        keys.push_back(event.key);
    events_.clear();
    if (keys.size() > 1) trouble = std::to_string(keys.size()) + " keys";
    return keys.empty() ? Outcome() : Outcome(keys.front());
  }

 private:
  static platform::DecoderSettings Settings(const Recording& recording) {
    platform::DecoderSettings settings;
    for (const Row& row : recording.rows)  // the terminal's erase character is what Backspace sends
      if (row.key == "Backspace" && row.bytes && row.bytes->size() == 1) settings.erase = static_cast<std::uint8_t>(row.bytes->front());
    settings.keyStrings = platform::TerminfoKeyStrings(recording.term.c_str());
    return settings;
  }

  platform::KeyDecoder decoder_;
  platform::Clock::time_point now_{};
  std::vector<platform::DecodedEvent> events_;
};

TEST(EmulatorKeys, EveryRecordedKeyDoesWhatTheKeyTableSays) {
  const std::vector<Recording> recordings = Recordings();
  ASSERT_GE(recordings.size(), 10u) << "the recordings are missing from " << kFolder;
  for (const Recording& recording : recordings) {
    SCOPED_TRACE(recording.emulator + (recording.legacy ? ", without the keyboard protocol" : "") + " (TERM=" +
                 recording.term + ")");
    EXPECT_FALSE(platform::TerminfoKeyStrings(recording.term.c_str()).empty())
        << "no terminfo entry for " << recording.term << " (the Makefile's test packages install it)";
    Decoding decoding(recording);
    for (const Row& row : recording.rows) {
      if (!row.bytes) continue;  // kept by the emulator: the README says which
      std::string trouble;
      const Outcome got = decoding.Decode(*row.bytes, trouble);
      EXPECT_TRUE(trouble.empty()) << row.key << " (" << Shown(*row.bytes) << "): " << trouble;
      // The key itself, or any key the emulator sends the same bytes for.
      std::vector<Outcome> allowed{Expected(row.key)};
      for (const Row& other : recording.rows)
        if (other.bytes == row.bytes && other.key != row.key) allowed.push_back(Expected(other.key));
      for (const Exception& exception : kExceptions)
        if (exception.emulator == recording.emulator && exception.key == row.key) allowed = {exception.outcome};
      if (const auto eightBit = EightBitAlt(row)) allowed.push_back(*eightBit);
      // Ctrl+H is the byte 8: Ctrl+Backspace where the erase character is 127.
      if (row.key == "Ctrl+H" && *row.bytes == "\x08") allowed.push_back(Key::Char(127));
      const bool right = std::find(allowed.begin(), allowed.end(), got) != allowed.end();
      EXPECT_TRUE(right) << row.key << " (" << Shown(*row.bytes) << ") decodes to " << Shown(got) << ", not to "
                         << Shown(allowed.front());
    }
  }
}

// A recording that went missing would leave its emulator untested.
TEST(EmulatorKeys, TheRecordingsCoverTheEmulatorsTheReadmeNames) {
  std::vector<std::string> names;
  for (const Recording& recording : Recordings()) names.push_back(recording.emulator);
  for (const char* emulator : {"xterm", "rxvt-unicode", "st", "mlterm", "xfce4-terminal", "gnome-terminal", "konsole",
                               "kitty", "alacritty", "foot", "tmux", "screen", "linux", "pterm"})
    EXPECT_NE(std::find(names.begin(), names.end(), emulator), names.end()) << emulator;
}

}  // namespace
