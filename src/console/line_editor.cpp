#include "console/line_editor.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "console/program_stop.hpp"

namespace console {

namespace {

constexpr std::string_view kBreakText = "*Break*";

enum class Action : std::uint8_t {
  Type,
  Enter,
  Backspace,
  Delete,
  Tab,
  Erase,
  Left,
  Right,
  WordLeft,
  WordRight,
  Home,
  End,
  DeleteToEnd,
  ToggleInsert,
  ToggleKeyLine,
  Break,
  Nothing,           // the mode stays
  NothingOverwrite,  // the mode becomes overwrite
  Bell,
};

enum class ModeAfter : std::uint8_t { Unchanged, Overwrite, Switched };

ModeAfter ModeAfterAction(Action action) {
  switch (action) {
    case Action::Enter:
    case Action::Erase:
    case Action::Left:
    case Action::Right:
    case Action::WordLeft:
    case Action::WordRight:
    case Action::Home:
    case Action::End:
    case Action::DeleteToEnd:
    case Action::NothingOverwrite: return ModeAfter::Overwrite;
    case Action::ToggleInsert: return ModeAfter::Switched;
    default: return ModeAfter::Unchanged;
  }
}

// The bytes below 32: the Ctrl+letter keys and the few named ones.
constexpr std::array<Action, 32> kControlBytes = {
    Action::Bell,             // 0
    Action::Type,             // 1 Ctrl+A
    Action::WordLeft,         // 2 Ctrl+B
    Action::Break,            // 3 Ctrl+C
    Action::Type,             // 4 Ctrl+D
    Action::DeleteToEnd,      // 5 Ctrl+E
    Action::WordRight,        // 6 Ctrl+F
    Action::Bell,             // 7 Ctrl+G
    Action::Backspace,        // 8
    Action::Tab,              // 9
    Action::NothingOverwrite, // 10 Ctrl+J, Ctrl+Enter
    Action::Home,             // 11 Ctrl+K
    Action::Bell,             // 12 Ctrl+L
    Action::Enter,            // 13
    Action::End,              // 14 Ctrl+N
    Action::Type,             // 15 Ctrl+O
    Action::Type,             // 16 Ctrl+P
    Action::Type,             // 17 Ctrl+Q
    Action::ToggleInsert,     // 18 Ctrl+R
    Action::Type,             // 19 Ctrl+S
    Action::ToggleKeyLine,    // 20 Ctrl+T
    Action::Erase,            // 21 Ctrl+U
    Action::Type,             // 22 Ctrl+V
    Action::Type,             // 23 Ctrl+W
    Action::Type,             // 24 Ctrl+X
    Action::Type,             // 25 Ctrl+Y
    Action::Type,             // 26 Ctrl+Z
    Action::Erase,            // 27 Esc
    Action::Right,            // 28 Ctrl+backslash
    Action::Left,             // 29 Ctrl+]
    Action::Bell,             // 30 Ctrl+^
    Action::Bell,             // 31 Ctrl+_
};

// Keys without a character that do more than sound the bell.
constexpr std::pair<std::uint8_t, Action> kScanCodeKeys[] = {
    {scan::Home, Action::Home},          {scan::End, Action::End},
    {scan::Left, Action::Left},          {scan::Right, Action::Right},
    {scan::CtrlLeft, Action::WordLeft},  {scan::CtrlRight, Action::WordRight},
    {scan::Ins, Action::ToggleInsert},   {scan::Del, Action::Delete},
    {scan::CtrlEnd, Action::DeleteToEnd}, {scan::F11, Action::Nothing},
    {scan::F12, Action::Nothing},
};

Action ActionOf(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Character: return key.code < kControlBytes.size() ? kControlBytes[key.code] : Action::Type;
    case Key::Kind::Break: return Action::Break;
    case Key::Kind::Untypable: return Action::Bell;  // a character the line cannot hold
    case Key::Kind::ScanCode:
      // A function key reaches the editor only when it has no soft text.
      if (key.code >= scan::F1 && key.code <= scan::F10) return Action::Nothing;
      for (const auto& [code, action] : kScanCodeKeys)
        if (code == key.code) return action;
      return Action::Bell;
    default: return Action::Nothing;
  }
}

bool IsWordByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::size_t kGroupLimit = 16;
constexpr std::uint8_t kBlank = 32;

class LineEditor {
 public:
  LineEditor(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

  Text Run() {
    if (screen_.column() > kColumns) {
      // The line starts on a blank at the start of the next row.
      screen_.PutChar(kBlank);
      screen_.MoveCursor(screen_.row(), 1);
    }
    startRow_ = screen_.row();
    startColumn_ = screen_.column();
    PlaceCursor();
    for (;;) {
      if (!group_.empty() && !keyboard_.KeyWaiting()) TypeGroup();
      const Key key = WaitForKey();
      const Action action = ActionOf(key);
      if (action == Action::Type) {
        group_.push_back(static_cast<char>(key.code));
        if (group_.size() == kGroupLimit) TypeGroup();
        continue;
      }
      TypeGroup();
      if (Perform(action)) return text_;
      switch (ModeAfterAction(action)) {
        case ModeAfter::Overwrite: insert_ = false; break;
        case ModeAfter::Switched: insert_ = !insert_; break;
        case ModeAfter::Unchanged: break;
      }
    }
  }

 private:
  struct Place {
    int row, column;
  };

  Key WaitForKey() {
    if (!keyboard_.KeyWaiting()) {
      screen_.ShowCursor(insert_ ? CursorShape::Block : CursorShape::Underline);
      screen_.Present();
    }
    const Key key = *keyboard_.NextKey(true);
    screen_.HideCursor();
    return key;
  }

  // Returns true when the edit ends.
  bool Perform(Action action) {
    const std::size_t length = text_.size();
    switch (action) {
      case Action::Enter: return true;
      case Action::Backspace:
        if (cursor_ > 0) {
          Erase(--cursor_, 1);
        } else if (length > 0) {
          Erase(0, 1);
        }
        break;
      case Action::Delete:
        if (cursor_ < length) Erase(cursor_, 1);
        break;
      case Action::Tab: Type(Text(8 - cursor_ % 8, ' ')); break;
      case Action::Erase:
        cursor_ = 0;
        Erase(0, length);
        break;
      case Action::Left:
        if (cursor_ > 0) --cursor_;
        PlaceCursor();
        break;
      case Action::Right:
        if (cursor_ < length) {
          ++cursor_;
          PlaceCursor();
        } else {
          Type(" ");
        }
        break;
      case Action::WordLeft:
        while (cursor_ > 0 && !IsWordByte(text_[cursor_ - 1])) --cursor_;
        while (cursor_ > 0 && IsWordByte(text_[cursor_ - 1])) --cursor_;
        PlaceCursor();
        break;
      case Action::WordRight:
        while (cursor_ < length && IsWordByte(text_[cursor_])) ++cursor_;
        while (cursor_ < length && !IsWordByte(text_[cursor_])) ++cursor_;
        PlaceCursor();
        break;
      case Action::Home:
        cursor_ = 0;
        PlaceCursor();
        break;
      case Action::End:
        cursor_ = length;
        PlaceCursor();
        break;
      case Action::DeleteToEnd: Erase(cursor_, length - cursor_); break;
      case Action::ToggleKeyLine: screen_.ToggleKeyLine(keyboard_.softTexts()); break;
      case Action::Break:
        cursor_ = length;
        PlaceCursor();
        BreakProgram(screen_, keyboard_);
      case Action::Bell: screen_.Bell(); break;
      case Action::Type:
      case Action::ToggleInsert:
      case Action::Nothing:
      case Action::NothingOverwrite: break;
    }
    return false;
  }

  void TypeGroup() {
    if (group_.empty()) return;
    Type(group_);
    group_.clear();
  }

  // A group goes in whole or, when the line would pass its limit, not at all.
  void Type(const Text& bytes) {
    const std::size_t oldLength = text_.size();
    const std::size_t newLength = insert_ ? oldLength + bytes.size() : std::max(oldLength, cursor_ + bytes.size());
    if (newLength > kLineLimit) {
      screen_.Bell();
      return;
    }
    if (insert_)
      text_.insert(cursor_, bytes);
    else
      text_.replace(cursor_, std::min(bytes.size(), oldLength - cursor_), bytes);
    const std::size_t from = cursor_;
    cursor_ += bytes.size();
    Redraw(from, oldLength);
  }

  void Erase(std::size_t from, std::size_t count) {
    const std::size_t oldLength = text_.size();
    text_.erase(from, count);
    Redraw(from, oldLength);
  }

  // Rewrites the line from `from` to its end, blanks what it no longer covers, and puts the
  // cursor back on the cursor index.
  void Redraw(std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < text_.size(); ++i) PutAt(i, static_cast<std::uint8_t>(text_[i]));
    for (std::size_t i = std::max(from, text_.size()); i < oldLength; ++i) PutAt(i, kBlank);
    PlaceCursor();
  }

  // The cursor on the cursor index, and the console position with it: where Enter or a break
  // leaves it, also after a line typed ahead, is where the output that follows starts.
  void PlaceCursor() {
    // A line that ends in column 80 keeps its cursor on a blank at the start of the next row.
    if (cursor_ == text_.size() && cursor_ > 0 && Offset(cursor_) % kColumns == 0) PutAt(cursor_, kBlank);
    const Place place = PlaceOf(cursor_);
    screen_.PlaceInputCursor(place.row, place.column);
  }

  void PutAt(std::size_t index, std::uint8_t byte) {
    const Place place = PlaceOf(index);
    screen_.MoveCursor(place.row, place.column);
    screen_.PutChar(byte);
  }

  int Offset(std::size_t index) const {
    return (startRow_ - 1) * kColumns + (startColumn_ - 1) + static_cast<int>(index);
  }

  // Where the byte at `index` stands; a line that runs below the text window scrolls it up,
  // and the line's start moves up with it.
  Place PlaceOf(std::size_t index) {
    for (;;) {
      const int offset = Offset(index);
      const Place place{offset / kColumns + 1, offset % kColumns + 1};
      const bool onKeyLineRow = place.row == kRows && startRow_ == kRows;
      if (place.row <= kTextWindowBottom || onKeyLineRow) return place;
      screen_.ScrollTextWindow();
      --startRow_;
    }
  }

  Screen& screen_;
  Keyboard& keyboard_;
  Text text_;
  Text group_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  int startRow_ = 1;
  int startColumn_ = 1;
};

}  // namespace

Text EditLine(Screen& screen, Keyboard& keyboard) {
  return LineEditor(screen, keyboard).Run();
}

void BreakProgram(Screen& screen, Keyboard& keyboard) {
  keyboard.DiscardWaiting();
  screen.ConsoleWrite(kBreakText);
  throw ProgramStop{ProgramStop::Reason::Break};
}

}  // namespace console
