#include "platform/output/renderer.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <string_view>

#include "platform/output/control_sequences.hpp"

namespace platform {
namespace {

using console::Frame;
using console::kColumns;
using console::kRows;

// The same frame (the printer shows the screen before every byte): the cells compared as bytes.
bool SameFrame(const Frame& a, const Frame& b) {
  static_assert(sizeof(console::Cell) == 2 && std::has_unique_object_representations_v<console::Cell>);
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.cursorShown == b.cursorShown &&
         a.cursorShape == b.cursorShape && std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
}

// The cursor's place on the screen: a cursor past the edge shows on column 80.
ScreenPos WaitingAt(const Frame& frame) { return {frame.cursorRow, std::min(frame.cursorColumn, kColumns)}; }

}  // namespace

void Renderer::SetTerminalSize(int rows, int columns) {
  const bool wasTooSmall = tooSmall();
  // 0 is a terminal that does not know its size: it is taken for one that fits.
  size_ = rows > 0 && columns > 0 ? std::optional<std::pair<int, int>>({rows, columns}) : std::nullopt;
  modes_.largerTerminal = size_ && (rows > kRows || columns > kColumns);
  if (tooSmall()) {
    noticeShown_ = false;  // the notice again, with the new size
  } else if (wasTooSmall) {
    clearFirst_ = true;  // the screen again in full, as the terminal shows only the notice
  }
}

void Renderer::NoteScroll() { ++pendingScrolls_; }

void Renderer::Bell() { bellPending_ = true; }

void Renderer::Present(const Frame& frame) {
  if (tooSmall()) {
    // The frame is kept for when the terminal is large enough again; meanwhile only the notice.
    last_ = frame;
    knownShowsLast_ = false;
    pendingScrolls_ = 0;
    std::string out;
    if (!noticeShown_) ShowNotice(out);
    if (bellPending_) out += '\a';
    bellPending_ = false;
    if (!out.empty()) sink_.Write(out);
    return;
  }
  // The same frame again (the printer shows the screen before every byte) has nothing to send.
  if (!clearFirst_ && pendingScrolls_ == 0 && !bellPending_ && last_ && SameFrame(*last_, frame)) return;
  const FrameRequest request{.settings = settings_,
                             .modes = modes_,
                             .scrolls = pendingScrolls_,
                             .fromScratch = clearFirst_,
                             .wait = frame.cursorShown ? std::optional(WaitingAt(frame)) : std::nullopt,
                             .shown = !clearFirst_ && knownShowsLast_ && last_ ? &*last_ : nullptr};
  const FramePlan plan = PlanFrame(known_, frame, request);
  if (clearFirst_) known_ = KnownTerminal{};
  clearFirst_ = false;
  pendingScrolls_ = 0;

  std::string out;
  // The cursor is hidden while it is taken away from where it waits; a frame that only writes
  // along its way there (a typed character) leaves it shown.
  const bool drawing = plan.start != FramePlan::Start::AsShown || !plan.ops.empty();
  const bool onTheWay = frame.cursorShown && StaysOnTheWay(plan, known_.cursor, WaitingAt(frame));
  if (drawing && cursorVisible_ && !onTheWay) {
    out += sequences::kHideCursor;
    cursorVisible_ = false;
  }
  WriteFrame(plan, frame, settings_, out, known_, modes_);
  knownShowsLast_ = true;
  EmitCursor(frame, out);
  if (bellPending_) out += '\a';
  bellPending_ = false;
  last_ = frame;
  if (!out.empty()) sink_.Write(out);
}

void Renderer::EmitCursor(const Frame& frame, std::string& out) {
  if (!frame.cursorShown) {
    if (cursorVisible_) {
      out += sequences::kHideCursor;
      cursorVisible_ = false;
    }
    return;
  }
  const ScreenPos at = WaitingAt(frame);
  AppendMove(out, BestMove(known_.cursor, at));
  known_.cursor = at;
  if (shape_ != frame.cursorShape) {
    out += sequences::CursorShape(cursorStyle_, frame.cursorShape);
    shape_ = frame.cursorShape;
  }
  // A new input starts (the cursor appears, or on another row): what is typed next takes the
  // prompt's colours, which a character under the cursor shows (a blank's colours may be older),
  // so the pen is set now and not with the first typed byte.
  if (!last_ || !last_->cursorShown || last_->cursorRow != frame.cursorRow) {
    const console::Cell& under = frame.at(at.row, at.column);
    if (!IsBlank(under)) {
      sequences::Pen(out, settings_.mode, known_.pen, under.attribute);
      known_.pen = under.attribute;
    }
  }
  if (!cursorVisible_) {
    out += sequences::kShowCursor;
    cursorVisible_ = true;
  }
}

// The terminal cleared in its own colours and one line on it, cut to the terminal's width: the
// size the screen needs and the size the terminal has.
void Renderer::ShowNotice(std::string& out) {
  out += sequences::kResetPen;
  if (modes_.regionSet) out += sequences::kResetRegion;  // the region may not fit the smaller terminal
  modes_.regionSet = false;
  out += sequences::kClearAll;
  sequences::Position(out, 1, 1);
  std::string notice = "TALLYCRAFTWORK needs at least 80x25 (this terminal is " + std::to_string(size_->second) +
                       "x" + std::to_string(size_->first) + ").";
  notice.resize(std::min(notice.size(), static_cast<std::size_t>(size_->second)));
  out += notice;
  if (cursorVisible_) out += sequences::kHideCursor;
  cursorVisible_ = false;
  known_ = KnownTerminal{};
  knownShowsLast_ = false;
  clearFirst_ = true;
  noticeShown_ = true;
}

void Renderer::Repaint() {
  clearFirst_ = true;
  cursorVisible_ = true;
  shape_.reset();
  noticeShown_ = false;
  if (!last_) return;
  const Frame frame = *last_;
  last_.reset();  // so the cursor's pen is set again as well
  Present(frame);
}

void Renderer::Restore() {
  std::string place;
  if (tooSmall()) {
    sequences::Position(place, 2, 1);  // below the notice
  } else if (last_) {
    const ScreenPos at = WaitingAt(*last_);
    sequences::Position(place, at.row, at.column);
  }
  std::string out;
  sequences::GiveBackScreen(out, modes_.regionSet, place, cursorStyle_);
  sink_.Write(out);
  modes_.regionSet = false;
  known_.pen.reset();
  known_.cursor = {};
  cursorVisible_ = true;
  shape_.reset();
}

std::string Renderer::CrashRestoreBytes(CursorStyle cursorStyle) {
  // The region may be set whatever the renderer knew when the handler was armed.
  std::string out;
  sequences::GiveBackScreen(out, true, sequences::kBelowTheScreen, cursorStyle);
  return out;
}

}  // namespace platform
