#include "platform/input/key_sequences.hpp"

#include <array>
#include <optional>

namespace platform::keys {
namespace {

// The parameter bytes of a sequence: fields separated by ';', each of sub-fields separated by ':'.
// Only as many fields as a key sequence uses are kept, but all are counted: a reply may have
// any number (xterm's device attributes have twelve), a key sequence with more is unknown.
struct Parameters {
  static constexpr int kFields = 3, kSubFields = 3, kEmpty = -1;
  static constexpr int kLargest = 9'999'999;
  std::uint8_t marker = 0;  // a private marker (< = > ?) before the first field
  int count = 0;            // the fields present, kept or not
  std::array<std::array<int, kSubFields>, kFields> values{};

  int Get(int field, int sub = 0, int otherwise = kEmpty) const {
    if (field >= count) return otherwise;
    const int v = values[static_cast<std::size_t>(field)][static_cast<std::size_t>(sub)];
    return v == kEmpty ? otherwise : v;
  }
};

std::optional<Parameters> Parse(std::span<const std::uint8_t> body) {
  Parameters p;
  for (auto& field : p.values) field.fill(Parameters::kEmpty);
  if (!body.empty() && body.front() >= '<' && body.front() <= '?') {
    p.marker = body.front();
    body = body.subspan(1);
  }
  if (body.empty()) return p;
  int field = 0, sub = 0;
  for (const std::uint8_t byte : body) {
    if (byte == ';') {
      ++field;
      sub = 0;
    } else if (byte == ':') {
      if (++sub >= Parameters::kSubFields) return std::nullopt;
    } else if (byte >= '0' && byte <= '9') {
      if (field >= Parameters::kFields) continue;
      int& v = p.values[static_cast<std::size_t>(field)][static_cast<std::size_t>(sub)];
      v = v == Parameters::kEmpty ? 0 : v;
      v = v > Parameters::kLargest / 10 ? Parameters::kLargest : v * 10 + (byte - '0');
    } else {
      return std::nullopt;  // an intermediate byte or a misplaced marker: no sequence of ours
    }
  }
  p.count = field + 1;
  return p;
}

constexpr int kRelease = 3;  // the kitty protocol's event type of a key release

// The key of a sequence whose modifiers are the field `modsField` (1 + bits; sub-field 1 the event).
void EmitKey(const KeyRef& key, const Parameters& p, int modsField, std::vector<DecodedEvent>& out,
             std::uint8_t extraMods) {
  if (p.Get(modsField, 1, 1) == kRelease) return;
  const auto mods = ModsFromParameter(p.Get(modsField, 0, 1));
  if (!mods) return;
  Emit(Resolve(key, static_cast<std::uint8_t>(*mods | extraMods)), out);
}

// CSI code[:shifted] ; mods[:event] [; text] u, and xterm's CSI 27 ; mods ; code ~.
void EmitKittyKey(int code, int shifted, const Parameters& p, int modsField, std::vector<DecodedEvent>& out,
                  std::uint8_t extraMods) {
  if (code == Parameters::kEmpty) return;
  const KeyRef key = KittyKey(code);
  if (key.named == Named::Text && shifted != Parameters::kEmpty && p.Get(modsField, 0, 1) == 1 + kShift &&
      extraMods == 0) {
    if (p.Get(modsField, 1, 1) != kRelease) Emit(Resolve(KittyKey(shifted), 0), out);
    return;
  }
  EmitKey(key, p, modsField, out, extraMods);
}

DecodedEvent Reply(DecodedEvent::Kind kind) {
  DecodedEvent event;
  event.kind = kind;
  return event;
}

void EmitCursorPosition(const Parameters& p, bool unasked, std::vector<DecodedEvent>& out) {
  DecodedEvent event = Reply(DecodedEvent::Kind::CursorPosition);
  event.row = p.Get(0, 0, 1);
  event.column = p.Get(1, 0, 1);
  event.unasked = unasked;
  out.push_back(event);
}

}  // namespace

bool DecodeReply(std::span<const std::uint8_t> body, std::uint8_t final, AwaitedAnswers& awaited,
                 std::vector<DecodedEvent>& out) {
  const bool marked = !body.empty() && body.front() >= '<' && body.front() <= '?';
  if (!marked && !(final == 'R' && awaited.awaiting)) return false;
  const auto parsed = Parse(body);
  if (!parsed) return marked;  // a marked sequence is never a key, even one we cannot read
  const Parameters& p = *parsed;
  if (final == 'R' && p.count == 2 && (p.marker == 0 || p.marker == '?')) {
    if (!awaited.awaiting) return true;  // CSI ? row ; column R that nobody asked for
    EmitCursorPosition(p, awaited.reportsDue == 0, out);
    if (awaited.reportsDue > 0) --awaited.reportsDue;
    return true;
  }
  if (!marked) return false;
  if (p.marker == '?' && final == 'u') {
    DecodedEvent event = Reply(DecodedEvent::Kind::KittyFlags);
    event.flags = p.Get(0, 0, 0);
    out.push_back(event);
  } else if (p.marker == '?' && final == 'c') {
    awaited = {};
    out.push_back(Reply(DecodedEvent::Kind::DeviceAttributes));
  }
  return true;
}

void Emit(const Outcome& outcome, std::vector<DecodedEvent>& out) {
  if (outcome.kind != Outcome::Kind::Key) return;
  const console::Key key = outcome.key;
  const bool valid = key.kind != console::Key::Kind::Character || key.code != 0;
  if (!valid || key.kind == console::Key::Kind::Terminate) return;
  DecodedEvent event;
  event.key = key;
  out.push_back(event);
}

void DecodeCsi(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods) {
  const auto parsed = Parse(body);
  if (!parsed) return;
  const Parameters& p = *parsed;
  if (p.marker != 0 || p.count > Parameters::kFields) return;

  if (final == 'u') return EmitKittyKey(p.Get(0), p.Get(0, 1), p, 1, out, extraMods);
  if (final == '~' && p.count == 3 && p.Get(0) == 27)
    return EmitKittyKey(p.Get(2), Parameters::kEmpty, p, 1, out, extraMods);
  if (const auto suffix = TildeSuffixMods(final)) {
    const auto key = p.count <= 2 ? TildeKey(p.Get(0)) : std::nullopt;
    if (key) EmitKey(KeyRef{key->named, static_cast<std::uint8_t>(key->mods | *suffix), key->text}, p, 1, out, extraMods);
    return;
  }
  if (p.count <= 1)
    if (const auto key = LocalEditingKey(p.Get(0, 0, 0), final)) return EmitKey(*key, p, 1, out, extraMods);
  // xterm's F3 with modifiers, CSI 1 ; m R, has the bytes of a cursor position report; a report
  // no answer is awaited for is the key (DecodeReply takes those awaited). Without a modifier
  // these bytes are no key: a stray report, dropped.
  if (final == 'R' && p.count == 2 && p.Get(1, 0, 1) == 1) return;
  if (p.count > 2 || p.Get(0, 0, 1) != 1) return;  // cursor and F1..F4 keys have CSI [1;m] only
  if (const auto key = CsiFinalKey(final)) EmitKey(*key, p, 1, out, extraMods);
}

void DecodeSs3(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods) {
  const auto parsed = Parse(body);
  if (!parsed || parsed->marker != 0 || parsed->count > 2) return;
  auto key = Ss3FinalKey(final);
  if (!key) return;
  // Either SS3 m final (older xterm) or SS3 1 ; m final; its modifiers are the parameter's.
  const int modsField = parsed->count == 2 ? 1 : 0;
  if (parsed->count == 2 && parsed->Get(0, 0, 1) != 1) return;
  if (parsed->count > 0) key->mods = 0;
  EmitKey(*key, *parsed, modsField, out, extraMods);
}

void DecodeLinuxConsole(std::uint8_t final, std::vector<DecodedEvent>& out, std::uint8_t extraMods) {
  if (const auto key = LinuxConsoleKey(final)) Emit(Resolve(*key, extraMods), out);
}

}  // namespace platform::keys
