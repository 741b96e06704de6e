/*
 * Reads cells of a console frame back as text or attributes for tests to check, and plays scripted
 * keys to a program. ScreenDump is built on RowText, and RowText on CellText. In BurstKeys, Burst
 * queues keys, WaitKey moves the next burst into current_ once that is empty, and PollKey takes
 * only what is left there.
 */
#include "support/screen_text.hpp"

namespace testing_support {

std::string CellText(const console::Frame& frame, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= console::kColumns; ++c)
    text.push_back(static_cast<char>(frame.at(row, c).character));
  return text;
}

std::string RowText(const console::Frame& frame, int row) {
  std::string text = CellText(frame, row, 1, console::kColumns);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenDump(const console::Frame& frame) {
  std::string dump;
  for (int row = 1; row <= console::kRows; ++row) {
    const std::string number = std::to_string(row);
    dump += std::string(3 - number.size(), ' ') + number + "|" + RowText(frame, row) + "\n";
  }
  return dump;
}

bool AllAttribute(const console::Frame& frame, int row, int column, int length, std::uint8_t attribute) {
  for (int c = column; c < column + length; ++c)
    if (frame.at(row, c).attribute != attribute) return false;
  return true;
}

BurstKeys& BurstKeys::Burst(std::string_view bytes) {
  std::deque<console::Key> burst;
  for (const char c : bytes) burst.push_back(console::Key::Char(static_cast<std::uint8_t>(c)));
  bursts_.push_back(std::move(burst));
  return *this;
}

BurstKeys& BurstKeys::Burst(std::initializer_list<console::Key> keys) {
  bursts_.emplace_back(keys);
  return *this;
}

console::Key BurstKeys::WaitKey() {
  seen.push_back(display_.last);
  // A loop, since a queued burst may itself be empty. Once no burst is left, every wait returns
  // Ctrl-Break instead of blocking.
  while (current_.empty()) {
    if (bursts_.empty()) return console::Key::CtrlBreak();
    current_ = std::move(bursts_.front());
    bursts_.pop_front();
  }
  const console::Key key = current_.front();
  current_.pop_front();
  return key;
}

std::optional<console::Key> BurstKeys::PollKey() {
  // Leaves bursts_ alone: the next burst must not show up before a WaitKey.
  if (current_.empty()) return std::nullopt;
  const console::Key key = current_.front();
  current_.pop_front();
  return key;
}

}  // namespace testing_support
