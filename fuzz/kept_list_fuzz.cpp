// Any bytes as a kept list's file: never a crash, and what reads as a list is exactly the list
// its records say (encoded again, it reads the same).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/printing/kept_list_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As it comes, and after a proper beginning, so that the records themselves are reached.
  const std::string framed = platform::EncodeListStart("tally", "", "MARKUP ON COST", 1) + std::string(bytes);
  for (const std::string_view file : {bytes, std::string_view(framed)}) {
    const auto list = platform::ParseKeptList(file);
    if (!list) continue;
    std::string again = platform::EncodeListStart(list->destination, list->instance, list->title, list->begun);
    if (!list->bytes.empty()) again += platform::EncodeRecord(platform::KeptRecord::Line, list->bytes);
    const auto reread = platform::ParseKeptList(again);
    if (!reread || reread->bytes != list->bytes || reread->destination != list->destination ||
        reread->title != list->title || reread->begun != list->begun)
      std::abort();
  }
  return 0;
}
