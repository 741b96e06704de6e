#pragma once
// The file a CUPS list in progress is kept in, so that a run that dies loses nothing: a first
// line that names the format, then records, each "<tag> <length> <crc32>\n<payload>\n". A
// record is written whole by one write and made durable before the program goes on, so the
// file is always a complete list up to its last record; a record cut short or changed shows
// in its length or checksum, and such a file is never read as a list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kKeptListMagic = "TALLYCRAFTWORK PRICE LIST 1\n";

enum class KeptRecord : char {
  Destination = 'D',  // the CUPS destination's name
  Instance = 'I',     // its instance, when it has one
  Title = 'T',        // the job's title
  Begun = 'B',        // when the list started: seconds since the epoch
  Line = 'L',         // printed bytes, a line (or the rest of one at the list's end)
  Submitted = 'S',    // a submission reached the server: "<seconds since the epoch> <title>"
};

struct KeptSubmission {
  std::int64_t at = 0;
  std::string title;
};

struct KeptList {
  std::string destination;
  std::string instance;
  std::string title;
  std::int64_t begun = 0;
  std::string bytes;  // the lines, in order
  std::vector<KeptSubmission> submissions;
};

// One record, ready to be written.
std::string EncodeRecord(KeptRecord tag, std::string_view payload);
// The magic line and the records that start a list.
std::string EncodeListStart(std::string_view destination, std::string_view instance, std::string_view title,
                            std::int64_t begun);

// The list a file holds; none when it is not a complete file of this format.
std::optional<KeptList> ParseKeptList(std::string_view file);

}  // namespace platform
