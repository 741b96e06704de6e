#pragma once
// A terminal type's terminfo entry, read once, when first asked, for every part that wants a
// capability of it (the keys' strings, back-colour erase).
#include <memory>
#include <string>

namespace platform {

class TerminfoEntry {
 public:
  // `terminalType` none or empty: no entry.
  explicit TerminfoEntry(const char* terminalType);
  ~TerminfoEntry();
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;

  // Whether the type has an entry that could be read.
  bool Found();
  // A string capability; none when the entry has no such string (or there is no entry).
  const char* String(const char* name);
  // A boolean capability: set in the entry.
  bool Flag(const char* name);

 private:
  struct Read;
  Read* Entry();

  std::string type_;
  bool asked_ = false;
  std::unique_ptr<Read> read_;
};

}  // namespace platform
