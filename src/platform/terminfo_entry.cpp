#include "platform/terminfo_entry.hpp"

// Last: the terminfo headers define macros for many short names.
#include <curses.h>
#include <term.h>

namespace platform {

struct TerminfoEntry::Read {
  explicit Read(TERMINAL* read) : entry(read) {}
  ~Read() { del_curterm(entry); }
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;
  TERMINAL* entry;
};

TerminfoEntry::TerminfoEntry(const char* terminalType) : type_(terminalType == nullptr ? "" : terminalType) {}

TerminfoEntry::~TerminfoEntry() = default;

TerminfoEntry::Read* TerminfoEntry::Entry() {
  if (!asked_) {
    asked_ = true;
    int status = 0;
    // No terminal is set up: the entry is only read (-1 is no descriptor).
    if (!type_.empty() && setupterm(type_.c_str(), -1, &status) == OK) read_ = std::make_unique<Read>(cur_term);
  }
  // The library answers for its current entry: this one, whatever was read since.
  if (read_) set_curterm(read_->entry);
  return read_.get();
}

bool TerminfoEntry::Found() { return Entry() != nullptr; }

const char* TerminfoEntry::String(const char* name) {
  if (Entry() == nullptr) return nullptr;
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool TerminfoEntry::Flag(const char* name) { return Entry() != nullptr && tigetflag(name) > 0; }

}  // namespace platform
