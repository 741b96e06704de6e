// Any line into the item readers: a value or one of the three answers, never a crash, and a
// number read is never infinite or NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/item_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) size = 255;  // the line editor never returns more
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const console::NumberItem number = console::ReadNumberItem(line);
  if (number.status == console::ItemStatus::Ok && !std::isfinite(number.value)) std::abort();
  const console::TextItem text = console::ReadTextItem(line);
  if (text.status == console::ItemStatus::Ok && text.value.size() > line.size()) std::abort();
  if (text.status == console::ItemStatus::Overflow || text.status == console::ItemStatus::TypeMismatch) std::abort();
  return 0;
}
