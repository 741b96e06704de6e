#include "platform/input/terminfo_keys.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
namespace {

using keys::Named;
using keys::kShift;

struct Capability {
  const char* name;
  Named named;
  std::uint8_t mods = 0;
  bool cursorMode = false;  // the string is the one of the cursor-key mode that keypad-transmit sets
};

// The plain keys first: where an entry gives two keys the same string, the first is taken.
constexpr Capability kCapabilities[] = {
    {"kf1", Named::F1},   {"kf2", Named::F2},   {"kf3", Named::F3},   {"kf4", Named::F4},
    {"kf5", Named::F5},   {"kf6", Named::F6},   {"kf7", Named::F7},   {"kf8", Named::F8},
    {"kf9", Named::F9},   {"kf10", Named::F10}, {"kf11", Named::F11}, {"kf12", Named::F12},
    {"kcuu1", Named::Up, 0, true},    {"kcud1", Named::Down, 0, true},
    {"kcub1", Named::Left, 0, true},  {"kcuf1", Named::Right, 0, true},
    {"khome", Named::Home, 0, true},  {"kend", Named::End, 0, true},
    {"kich1", Named::Ins},  {"kdch1", Named::Del},  {"kpp", Named::PgUp},  {"knp", Named::PgDn},
    {"kcbt", Named::Tab, kShift},
    {"kri", Named::Up, kShift},    {"kind", Named::Down, kShift},
    {"kLFT", Named::Left, kShift}, {"kRIT", Named::Right, kShift},
    {"kHOM", Named::Home, kShift}, {"kEND", Named::End, kShift},
    {"kIC", Named::Ins, kShift},   {"kDC", Named::Del, kShift},
    {"kPRV", Named::PgUp, kShift}, {"kNXT", Named::PgDn, kShift},
};

// The modified forms, named with xterm's modifier parameter after the key's name (kLFT5 is
// Ctrl+Left): 2 + Shift, + Alt, + Ctrl as bits 1, 2 and 4 of the parameter less one.
constexpr std::pair<const char*, Named> kModifiedKeys[] = {
    {"kUP", Named::Up},     {"kDN", Named::Down},  {"kLFT", Named::Left}, {"kRIT", Named::Right},
    {"kHOM", Named::Home},  {"kEND", Named::End},  {"kIC", Named::Ins},   {"kDC", Named::Del},
    {"kPRV", Named::PgUp},  {"kNXT", Named::PgDn},
};
constexpr int kFirstModifier = 2, kLastModifier = 8;

// What terminals send with the keypad numeric and the cursor keys normal, the program's
// modes, where the built-in table cannot tell it: CSI P, the keyboard protocol's F1, is st's
// Delete and the Linux console's Pause. Matched against TERM, itself or with a suffix after '-'.
struct TypeKey {
  std::string_view type;
  std::string_view bytes;
  Named named;
};
constexpr TypeKey kNumericKeypadKeys[] = {
    {"st", "\x1b[P", Named::Del},
    {"stterm", "\x1b[P", Named::Del},
    {"linux", "\x1b[P", Named::Pause},
};

bool OfType(std::string_view terminalType, std::string_view type) {
  return terminalType == type || (terminalType.starts_with(type) && terminalType[type.size()] == '-');
}

// A string capability of the entry; empty when it has none.
std::string_view StringOf(TerminfoEntry& entry, const std::string& name) {
  const char* value = entry.String(name.c_str());
  if (value == nullptr) return {};
  return value;
}

}  // namespace

std::vector<KeyString> TerminfoKeyStrings(const char* terminalType) {
  TerminfoEntry entry(terminalType);
  return TerminfoKeyStrings(terminalType, entry);
}

std::vector<KeyString> TerminfoKeyStrings(const char* terminalType, TerminfoEntry& entry) {
  if (terminalType == nullptr || *terminalType == '\0') return {};
  std::vector<KeyString> found;
  for (const TypeKey& known : kNumericKeypadKeys)
    if (OfType(terminalType, known.type)) found.push_back(KeyString{std::string(known.bytes), keys::KeyRef{known.named, 0, 0}});
  if (!entry.Found()) return found;
  const bool applicationCursor = StringOf(entry, "smkx").find("\x1b[?1h") != std::string_view::npos;

  const auto take = [&](const std::string& name, Named named, std::uint8_t mods, bool cursorMode) {
    const std::string_view bytes = StringOf(entry, name);
    if (bytes.size() < 2 || bytes.front() != '\x1b') return;
    if (cursorMode && applicationCursor && bytes.starts_with("\x1bO")) return;
    found.push_back(KeyString{std::string(bytes), keys::KeyRef{named, mods, 0}});
  };
  for (const Capability& capability : kCapabilities)
    take(capability.name, capability.named, capability.mods, capability.cursorMode);
  for (const auto& [name, named] : kModifiedKeys)
    for (int parameter = kFirstModifier; parameter <= kLastModifier; ++parameter)
      take(name + std::to_string(parameter), named, static_cast<std::uint8_t>(parameter - 1), false);
  return found;
}

}  // namespace platform
