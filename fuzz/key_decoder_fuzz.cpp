// Bytes and time steps into the key decoder: never a crash, never a key outside the program's
// table, never a position report that was not awaited or that came after the device
// attributes, and a decoder at rest after the input ends. The first byte also chooses the
// settings: bit 0 the erase character, bit 1 line feeds as Enter, bit 2 two position reports
// awaited, bit 3 a terminal's own key strings. The input is a sequence of chunks: a byte n
// below 0x20 after 0xFF is a pause of n * 5 ms, anything else is fed as it comes.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/key.hpp"
#include "platform/input/key_decoder.hpp"

namespace {

using platform::DecodedEvent;
using platform::keys::KeyRef;
using platform::keys::Named;

struct Expectations {
  bool awaiting = false;  // position reports are answers until the attributes answer
  int reportsLeft = 0;
};

void Check(const std::vector<DecodedEvent>& events, Expectations& expect) {
  using Kind = console::Key::Kind;
  for (const DecodedEvent& event : events) {
    if (event.kind == DecodedEvent::Kind::CursorPosition) {
      if (!expect.awaiting || event.unasked != (expect.reportsLeft == 0)) std::abort();
      if (expect.reportsLeft > 0) --expect.reportsLeft;
    }
    if (event.kind == DecodedEvent::Kind::DeviceAttributes) expect = {};
    if (event.kind != DecodedEvent::Kind::Key) continue;
    const console::Key key = event.key;
    const bool allowed = key.kind == Kind::Character ? key.code != 0
                         : key.kind == Kind::ScanCode ? console::scan::IsListed(key.code)
                                                      : key.kind == Kind::Unlisted || key.kind == Kind::Break ||
                                                            key.kind == Kind::Untypable;
    if (!allowed) std::abort();
  }
}

// Strings as terminfo entries give them, some the same bytes as keys of the built-in table.
std::vector<platform::KeyString> TerminalKeyStrings() {
  return {
      {"\x1b[M", KeyRef{Named::F1}},         {"\x1b[P", KeyRef{Named::F4}},
      {"\x1b[R", KeyRef{Named::F6}},         {"\x1b\t", KeyRef{Named::Tab, platform::keys::kShift}},
      {"\x1bO[", KeyRef{Named::F12}},        {"\x1b[[A", KeyRef{Named::F1}},
      {"\x1b[1;5D", KeyRef{Named::Left, 4}}, {"\x1b[8@", KeyRef{Named::End, 5}},
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t choice = size > 0 ? data[0] : 0;
  platform::DecoderSettings settings;
  settings.erase = (choice & 1) != 0 ? 8 : 127;
  settings.lineFeedIsEnter = (choice & 2) != 0;
  if ((choice & 8) != 0) settings.keyStrings = TerminalKeyStrings();
  platform::KeyDecoder decoder(settings);
  Expectations expect;
  if ((choice & 4) != 0) {
    decoder.ExpectCursorReports(2);
    expect = {true, 2};
  }
  platform::Clock::time_point now{};
  std::vector<DecodedEvent> events;
  std::size_t i = 0;
  while (i < size) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] < 0x20) {
      now += std::chrono::milliseconds(5 * data[i + 1]);
      decoder.Tick(now, events);
      i += 2;
      continue;
    }
    std::size_t end = i;
    while (end < size && !(data[end] == 0xFF && end + 1 < size && data[end + 1] < 0x20)) ++end;
    decoder.Feed({data + i, end - i}, now, events);
    i = end;
    Check(events, expect);
    events.clear();
  }
  decoder.Finish(events);
  Check(events, expect);
  events.clear();
  // At rest: nothing pending, and a plain byte is that byte.
  if (decoder.Deadline()) std::abort();
  static constexpr std::uint8_t kPlain[] = {'a'};
  decoder.Feed(kPlain, now, events);
  if (events.size() != 1 || events[0].key != console::Key::Char('a')) std::abort();
  return 0;
}
