// Bytes and time steps into the key decoder: never a crash, and never a key outside the
// program's table. The input is a sequence of chunks: a byte n below 0x20 after 0xFF is a
// pause of n * 5 ms, anything else is fed as it comes.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/key.hpp"
#include "platform/key_decoder.hpp"

namespace {

void Check(const std::vector<platform::DecodedEvent>& events) {
  using Kind = console::Key::Kind;
  for (const platform::DecodedEvent& event : events) {
    if (event.kind != platform::DecodedEvent::Kind::Key) continue;
    const console::Key key = event.key;
    const bool allowed = key.kind == Kind::Character ? key.code != 0
                         : key.kind == Kind::Extended ? console::ext::IsListed(key.code)
                                                      : key.kind == Kind::Unlisted || key.kind == Kind::Break;
    if (!allowed) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t erase = size > 0 && (data[0] & 1) ? 8 : 127;
  platform::KeyDecoder decoder(platform::DecoderSettings{erase});
  platform::Clock::time_point now{};
  std::vector<platform::DecodedEvent> events;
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
    Check(events);
    events.clear();
  }
  decoder.Finish(events);
  Check(events);
  return 0;
}
