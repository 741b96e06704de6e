/*
 * Turns a price list into checksummed records and back. EncodeListStart puts the magic line and
 * heading records together from EncodeRecord, which also frames each later record. ParseKeptList
 * walks the records in file order, checking tag, length, end and checksum before it uses a
 * payload, and one bad record refuses the whole file.
 */
#include "platform/printing/kept_list_format.hpp"

#include <array>
#include <charconv>
#include <cstdio>

namespace platform {

namespace {

// Entry i is what eight one-bit steps make of the byte i, so Crc32 needs one lookup per byte.
// Entry 128 shifts down to 1 in seven steps and becomes 0xEDB88320 in the eighth.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// The longest record payload read back: a line of the printer is at most some hundred bytes.
constexpr std::size_t kLongestPayload = 1 << 20;

// The whole text must be the number: empty text, "12x", " 12", "+12" and values too large for the
// type all give none.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Asked before the tag is cast to KeptRecord, so the switch in ParseKeptList meets known values
// only. A new tag must be listed here too, or files that hold it are refused.
bool KnownTag(char tag) {
  for (const KeptRecord known : {KeptRecord::Destination, KeptRecord::Instance, KeptRecord::Title, KeptRecord::Begun,
                                 KeptRecord::Line, KeptRecord::Submitted}) {
    if (tag == static_cast<char>(known)) return true;
  }
  return false;
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

std::string EncodeRecord(KeptRecord tag, std::string_view payload) {
  // The longest head is 32 characters (a 20-digit length, an 8-digit checksum, tag, two spaces,
  // line feed), so 48 holds it. An empty Line record comes out as "L 0 00000000", a line feed, and
  // the line feed that ends the payload.
  std::array<char, 48> head{};
  const int n = std::snprintf(head.data(), head.size(), "%c %zu %08x\n", static_cast<char>(tag), payload.size(),
                              static_cast<unsigned>(Crc32(payload)));
  std::string record(head.data(), static_cast<std::size_t>(n));
  record += payload;
  record += '\n';
  return record;
}

std::string EncodeListStart(std::string_view destination, std::string_view instance, std::string_view title,
                            std::int64_t begun) {
  std::string start(kKeptListMagic);
  start += EncodeRecord(KeptRecord::Destination, destination);
  if (!instance.empty()) start += EncodeRecord(KeptRecord::Instance, instance);
  start += EncodeRecord(KeptRecord::Title, title);
  start += EncodeRecord(KeptRecord::Begun, std::to_string(begun));
  return start;
}

std::optional<KeptList> ParseKeptList(std::string_view file) {
  if (!file.starts_with(kKeptListMagic)) return std::nullopt;
  std::string_view rest = file.substr(kKeptListMagic.size());
  KeptList list;
  bool begun = false;
  bool titled = false;
  while (!rest.empty()) {
    const std::size_t headEnd = rest.find('\n');
    // Four characters are enough for the fixed index reads below; the stricter tests of the head
    // follow.
    if (headEnd == std::string_view::npos || headEnd < 4) return std::nullopt;
    const std::string_view head = rest.substr(0, headEnd);
    const char tag = head[0];
    if (!KnownTag(tag) || head[1] != ' ') return std::nullopt;
    const std::size_t space = head.find(' ', 2);
    if (space == std::string_view::npos) return std::nullopt;
    const auto length = ParseNumber<std::size_t>(head.substr(2, space - 2));
    const std::string_view crcText = head.substr(space + 1);
    const auto crc = crcText.size() == 8 ? ParseNumber<std::uint32_t>(crcText, 16) : std::nullopt;
    // The limit also keeps *length + 1 below from wrapping around.
    if (!length || !crc || *length > kLongestPayload) return std::nullopt;
    rest.remove_prefix(headEnd + 1);
    // The payload is cut by its length and not by searching for a line feed, so it may contain
    // line feeds itself.
    if (rest.size() < *length + 1 || rest[*length] != '\n') return std::nullopt;
    const std::string_view payload = rest.substr(0, *length);
    if (Crc32(payload) != *crc) return std::nullopt;
    rest.remove_prefix(*length + 1);
    switch (static_cast<KeptRecord>(tag)) {
      case KeptRecord::Destination: list.destination = payload; break;
      case KeptRecord::Instance: list.instance = payload; break;
      case KeptRecord::Title:
        list.title = payload;
        titled = true;
        break;
      case KeptRecord::Begun: {
        const auto at = ParseNumber<std::int64_t>(payload);
        if (!at) return std::nullopt;
        list.begun = *at;
        begun = true;
        break;
      }
      case KeptRecord::Line:
        // Lines count only after destination, title and start time, the order in which
        // EncodeListStart writes them.
        if (list.destination.empty() || !titled || !begun) return std::nullopt;
        list.bytes += payload;
        break;
      case KeptRecord::Submitted: {
        // Only the first space divides: "1700000000 Prices May" gives the time 1700000000 and the
        // title "Prices May".
        const std::size_t gap = payload.find(' ');
        const auto at = ParseNumber<std::int64_t>(payload.substr(0, gap));
        if (!at || gap == std::string_view::npos) return std::nullopt;
        list.submissions.push_back({*at, std::string(payload.substr(gap + 1))});
        break;
      }
    }
  }
  // A file with its headings but no lines passes, as a list with empty bytes.
  if (list.destination.empty() || !titled || !begun) return std::nullopt;
  return list;
}

}  // namespace platform
