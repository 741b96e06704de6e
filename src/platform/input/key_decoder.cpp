#include "platform/input/key_decoder.hpp"

#include <algorithm>
#include <utility>

#include "platform/input/key_sequences.hpp"
#include "platform/input/key_tables.hpp"

namespace platform {
namespace {

using console::Key;

constexpr std::uint8_t kEsc = 0x1B;

bool IsParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
// The bytes after ESC that begin a string: DCS, OSC, APC, PM and SOS.
bool IsStringIntroducer(std::uint8_t b) { return b == 'P' || b == ']' || b == '_' || b == '^' || b == 'X'; }
constexpr std::uint8_t kBel = 0x07, kCan = 0x18, kSub = 0x1A;

void EmitKey(Key key, std::vector<DecodedEvent>& out) { keys::Emit({keys::Outcome::Kind::Key, key}, out); }
void EmitAltWith(char32_t typed, std::vector<DecodedEvent>& out) {
  keys::Emit(keys::Resolve({keys::Named::Text, 0, typed}, keys::kAlt), out);
}

}  // namespace

KeyDecoder::KeyDecoder(DecoderSettings settings) : settings_(settings) {}

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes, Clock::time_point now, std::vector<DecodedEvent>& out) {
  if (bytes.empty()) return;
  Tick(now, out);  // what waited too long was complete before these bytes came
  for (const std::uint8_t byte : bytes) Step(byte, now, out);
}

void KeyDecoder::Tick(Clock::time_point now, std::vector<DecodedEvent>& out) {
  const auto deadline = Deadline();
  if (deadline && now >= *deadline) Expire(out);
}

std::optional<Clock::time_point> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  const bool stringBegun = (state_ == State::String && stringLength_ > 0) || state_ == State::StringEscape;
  return pendingSince_ + (stringBegun ? Clock::duration(kStringPause) : Clock::duration(kLoneEscape));
}

void KeyDecoder::Finish(std::vector<DecodedEvent>& out) {
  if (state_ != State::Ground) Expire(out);
  utf8Missing_ = 0;
  utf8Discard_ = false;
}

void KeyDecoder::ExpectCursorReports(int count) { awaited_ = {count > 0, std::max(count, 0)}; }

void KeyDecoder::Expire(std::vector<DecodedEvent>& out) {
  const bool introducerOnly = sequenceLength_ == 0;
  const bool stringIntroducerOnly = state_ == State::String && stringLength_ == 0;
  const bool escapeFirst =
      altPrefix_ && (state_ == State::Escape || ((state_ == State::Csi || state_ == State::Ss3) && introducerOnly) ||
                     stringIntroducerOnly);
  if (escapeFirst) EmitKey(Key::Char(27), out);  // the ESC before was the Esc key after all
  altPrefix_ = false;
  switch (state_) {
    case State::Escape: EmitKey(Key::Char(27), out); break;
    // ESC [, ESC O, or a string's introducer alone was Alt with that key.
    case State::Csi: if (introducerOnly) EmitAltWith('[', out); break;
    case State::Ss3: if (introducerOnly) EmitAltWith('O', out); break;
    case State::String: if (stringIntroducerOnly) EmitAltWith(stringIntroducer_, out); break;
    default: break;  // the start of a sequence or a string that never ended
  }
  state_ = State::Ground;
  sequenceLength_ = 0;
  stringLength_ = 0;
}

void KeyDecoder::Step(std::uint8_t byte, Clock::time_point now, std::vector<DecodedEvent>& out) {
  const bool afterReturn = std::exchange(afterReturn_, false);
  const auto abandon = [&] {  // a byte that cannot belong to the sequence: the sequence is dropped
    state_ = State::Ground;
    sequenceLength_ = 0;
    altPrefix_ = false;
    if (byte == kEsc) {
      state_ = State::Escape;
      pendingSince_ = now;
    } else {
      Ground(byte, afterReturn, out);
    }
  };
  switch (state_) {
    case State::Ground:
      if (utf8Missing_ > 0 && (byte & 0xC0) != 0x80) {  // a character broke off: it is dropped
        utf8Missing_ = 0;
        utf8Discard_ = false;
      }
      if (byte == kEsc && utf8Missing_ == 0) {
        state_ = State::Escape;
        pendingSince_ = now;
      } else {
        Ground(byte, afterReturn, out);
      }
      return;
    case State::Escape:
      pendingSince_ = now;
      Escape(byte, out);
      return;
    case State::Csi:
      pendingSince_ = now;
      if (sequenceLength_ == 0 && byte == '[') {
        state_ = State::LinuxFunction;
      } else if (IsParameter(byte) || (IsIntermediate(byte) && byte != '$')) {
        Collect(byte);
      } else if (IsFinal(byte) || byte == '$') {  // rxvt ends its shifted keys with '$'
        const bool privateReply = sequenceLength_ > 0 && sequence_[0] == '?';
        if (byte == '$' && privateReply) return Collect(byte);
        Complete(State::Csi, byte, out);
      } else {
        abandon();
      }
      return;
    case State::Ss3:
      pendingSince_ = now;
      if (IsParameter(byte)) {
        Collect(byte);
      } else if (IsFinal(byte)) {
        Complete(State::Ss3, byte, out);
      } else {
        abandon();
      }
      return;
    case State::LinuxFunction:
      pendingSince_ = now;
      if (!IsFinal(byte)) return abandon();
      Complete(State::LinuxFunction, byte, out);
      return;
    case State::String:
    case State::StringEscape:
      pendingSince_ = now;
      StringByte(byte, afterReturn, out);
      return;
    case State::Overlong:
      pendingSince_ = now;
      if (IsFinal(byte)) {
        state_ = State::Ground;
        altPrefix_ = false;
        // The device attributes may have any number of parameters: their marker and final
        // byte are all that the answer needs.
        if (overlongAnswer_ && byte == 'c') {
          static constexpr std::uint8_t kMarker[] = {'?'};
          const std::size_t first = out.size();
          keys::DecodeReply(kMarker, byte, awaited_, out);
          NoteAnswers(out, first);
        }
      } else if (!IsParameter(byte) && !IsIntermediate(byte)) {
        abandon();
      }
      return;
  }
}

std::uint8_t KeyDecoder::AltPrefix() {
  const bool alt = altPrefix_;
  altPrefix_ = false;
  return alt ? keys::kAlt : 0;
}

void KeyDecoder::NoteAnswers(const std::vector<DecodedEvent>& out, std::size_t first) {
  for (std::size_t i = first; i < out.size(); ++i) {
    if (out[i].kind == DecodedEvent::Kind::KittyFlags) protocol_ = Protocol::Present;
    // The device attributes come after the keyboard protocol's answer, where there is one.
    if (out[i].kind == DecodedEvent::Kind::DeviceAttributes && protocol_ == Protocol::NotYetKnown)
      protocol_ = Protocol::Absent;
  }
}

void KeyDecoder::Complete(State kind, std::uint8_t final, std::vector<DecodedEvent>& out) {
  const std::span<const std::uint8_t> body(sequence_.data(), sequenceLength_);
  state_ = State::Ground;
  sequenceLength_ = 0;
  const std::size_t first = out.size();
  if (kind == State::Csi && keys::DecodeReply(body, final, awaited_, out)) {
    NoteAnswers(out, first);
    altPrefix_ = false;
    return;
  }
  const std::uint8_t mods = AltPrefix();
  const std::string_view prefix = kind == State::Csi ? "[" : kind == State::Ss3 ? "O" : "[[";
  if (const KeyString* known = FindKeyString(prefix, body, final)) return keys::Emit(keys::Resolve(known->key, mods), out);
  // CSI P is F1 in the keyboard protocol (kitty, foot), Delete in st and Pause on the Linux
  // console, whose key strings say so. A terminal without the protocol that names neither
  // cannot tell which key it was: the key does nothing.
  if (kind == State::Csi && body.empty() && final == 'P' && protocol_ == Protocol::Absent) return;
  switch (kind) {
    case State::Csi: keys::DecodeCsi(body, final, out, mods); return;
    case State::Ss3: keys::DecodeSs3(body, final, out, mods); return;
    default: keys::DecodeLinuxConsole(final, out, mods); return;
  }
}

const KeyString* KeyDecoder::FindKeyString(std::string_view prefix, std::span<const std::uint8_t> body,
                                           std::uint8_t final) const {
  const auto same = [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); };
  for (const KeyString& known : settings_.keyStrings) {
    const std::string_view bytes = known.bytes;
    if (bytes.size() != 2 + prefix.size() + body.size() || bytes.front() != kEsc ||
        static_cast<std::uint8_t>(bytes.back()) != final || bytes.substr(1, prefix.size()) != prefix ||
        !std::equal(body.begin(), body.end(), bytes.begin() + 1 + static_cast<std::ptrdiff_t>(prefix.size()), same))
      continue;
    return &known;
  }
  return nullptr;
}

void KeyDecoder::Collect(std::uint8_t byte) {
  if (sequenceLength_ + 2 >= kMaxSequence) {  // ESC and the introducer count too
    overlongAnswer_ = state_ == State::Csi && sequenceLength_ > 0 && sequence_[0] == '?';
    state_ = State::Overlong;
    sequenceLength_ = 0;
    return;
  }
  sequence_[sequenceLength_++] = byte;
}

void KeyDecoder::Escape(std::uint8_t byte, std::vector<DecodedEvent>& out) {
  state_ = State::Ground;
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
    sequenceLength_ = 0;
  } else if (byte == kEsc) {  // Alt with a key sequence, or Esc and another ESC starts
    if (altPrefix_) EmitKey(Key::Char(27), out);
    altPrefix_ = true;
    state_ = State::Escape;
  } else if (const KeyString* known = FindKeyString({}, {}, byte)) {  // the Linux console's ESC Tab
    keys::Emit(keys::Resolve(known->key, AltPrefix()), out);
  } else if (altPrefix_) {  // Esc, then Alt with this byte
    EmitKey(Key::Char(27), out);
    altPrefix_ = false;
    Escape(byte, out);
  } else if (IsStringIntroducer(byte)) {  // a string, or Alt with this key when nothing follows
    state_ = State::String;
    stringIntroducer_ = byte;
    stringLength_ = 0;
    deviceControl_.textLength = 0;
    deviceControlOverlong_ = false;
  } else if (byte >= 0x80) {  // Alt with a typed character: the character is no key of its own
    EmitKey(Key::Unlisted(), out);
    utf8Discard_ = true;
    Utf8(byte, out);
  } else if (byte < 0x20 || byte == 0x7F) {  // Alt with a control key (Alt+Backspace, Alt+Enter, ...)
    EmitKey(Key::Unlisted(), out);
  } else {
    EmitAltWith(byte, out);
  }
}

// A string ends at BEL or ST (ESC \) and is dropped; CAN and SUB cancel it. Any other control
// byte is a key pressed while a string broke off: the string is dropped and the byte is the key.
// An ESC that begins no ST begins a sequence of its own. Its bytes are not kept, only counted,
// but for a device control string while the answers are awaited, which ends as an event.
void KeyDecoder::StringByte(std::uint8_t byte, bool afterReturn, std::vector<DecodedEvent>& out) {
  // While the start-up answers are awaited a device control string is kept: it may be the
  // answer to a status request (DECRQSS). Nothing that ends the wait is read inside a string.
  const bool keep = stringIntroducer_ == 'P' && awaited_.awaiting;
  const auto end = [&](bool complete) {
    state_ = State::Ground;
    altPrefix_ = false;
    stringLength_ = 0;
    if (complete && keep && !deviceControlOverlong_) out.push_back(deviceControl_);
  };
  if (state_ == State::StringEscape) {
    end(byte == '\\');
    if (byte == '\\') return;
    state_ = State::Escape;  // a second ESC begins afresh; any other byte goes with the ESC
    if (byte != kEsc) Escape(byte, out);
    return;
  }
  if (byte == kEsc) {
    state_ = State::StringEscape;
  } else if (byte == kBel) {
    end(true);
  } else if (byte == kCan || byte == kSub) {
    end(false);
  } else if (byte < 0x20 || byte == 0x7F) {
    end(false);
    Ground(byte, afterReturn, out);
  } else if (++stringLength_ > kMaxString) {
    end(false);
  } else if (keep) {
    if (deviceControl_.textLength < DecodedEvent::kTextSize) {
      deviceControl_.text[deviceControl_.textLength++] = static_cast<char>(byte);
    } else {
      deviceControlOverlong_ = true;  // no answer the program asked for
    }
  }
}

void KeyDecoder::Ground(std::uint8_t byte, bool afterReturn, std::vector<DecodedEvent>& out) {
  if (byte >= 0x80 || utf8Missing_ > 0) return Utf8(byte, out);
  if (byte == '\r') afterReturn_ = true;
  if (byte == '\n' && settings_.lineFeedIsEnter) {
    if (!afterReturn) EmitKey(Key::Char(13), out);
    return;
  }
  // The erase character is Backspace; of 8 and 127, the other is Ctrl+Backspace.
  const std::uint8_t backspace = settings_.erase == 8 ? 8 : 127;
  if (byte == 8 || byte == 127) return EmitKey(Key::Char(byte == backspace ? 8 : 127), out);
  if (byte == 0) return EmitKey(Key::Scan(console::scan::CtrlTwo), out);
  EmitKey(Key::Char(byte), out);
}

void KeyDecoder::Utf8(std::uint8_t byte, std::vector<DecodedEvent>& out) {
  if (utf8Missing_ > 0) {  // a continuation byte (Step drops a character that broke off)
    utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
    if (--utf8Missing_ > 0) return;
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = utf8Value_ >= kSmallest[utf8Length_] && utf8Value_ <= 0x10FFFF &&
                       !(utf8Value_ >= 0xD800 && utf8Value_ <= 0xDFFF);
    const bool discard = utf8Discard_;
    utf8Discard_ = false;
    if (valid && !discard) keys::Emit(keys::Resolve({keys::Named::Text, 0, utf8Value_}, 0), out);
    return;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8Length_ = 2;
    utf8Value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8Length_ = 3;
    utf8Value_ = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8Length_ = 4;
    utf8Value_ = byte & 0x07;
  } else {  // a stray continuation byte or no UTF-8 at all: dropped
    utf8Discard_ = false;
    return;
  }
  utf8Missing_ = static_cast<std::uint8_t>(utf8Length_ - 1);
}

}  // namespace platform
