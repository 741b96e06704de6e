#pragma once
// A read position in a typed line, shared by the Text and Number item readers.
#include <cstddef>
#include <string_view>

namespace console {

class ItemLine {
 public:
  static constexpr char kBlank = ' ';
  static constexpr char kNone = '\0';  // what Peek gives at the end of the line

  explicit ItemLine(std::string_view line) : line_(line) {}

  bool AtEnd() const { return pos_ >= line_.size(); }
  char Peek() const { return AtEnd() ? kNone : line_[pos_]; }
  void Advance() { ++pos_; }
  void SkipBlanks() {
    while (!AtEnd() && line_[pos_] == kBlank) ++pos_;
  }
  // Only blanks left: the item was the whole line.
  bool OnlyBlanksLeft() {
    SkipBlanks();
    return AtEnd();
  }
  std::size_t Position() const { return pos_; }
  void MoveTo(std::size_t pos) { pos_ = pos; }
  std::string_view Line() const { return line_; }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace console
