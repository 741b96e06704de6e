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
  const bool wasViewed = viewed();
  // A terminal with no room at all (0x0) is one too small.
  size_ = std::pair{std::max(rows, 0), std::max(columns, 0)};
  // A view of 24 rows clears in a colour and then gives the columns right of it their own.
  modes_.largerTerminal = size_ && !viewed() && (rows > kRows || columns > kColumns);
  if (viewed() != wasViewed) clearFirst_ = true;
  if (tooSmall()) {
    noticeShown_ = false;  // the notice again, with the new size
  } else if (wasTooSmall) {
    clearFirst_ = true;  // the screen again in full, as the terminal shows only the notice
  }
}

bool Renderer::tooSmall() const { return size_ && (size_->first < kViewRows || size_->second < kColumns); }

bool Renderer::viewed() const { return size_ && size_->first == kViewRows && !tooSmall(); }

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
  const bool view = viewed();
  // On 24 rows the rows shown are the frame, and the terminal's scroll of the text window
  // (rows 1 to 24 of the screen) is not used: its rows are not the terminal's.
  std::optional<Frame> cropped;
  const Frame& shown = view ? cropped.emplace(ViewOf(frame, ViewTop(frame))) : frame;
  if (view) TakeUnseenRowAsShown(known_, shown);
  const FrameRequest request{.settings = settings_,
                             .modes = modes_,
                             .scrolls = view ? 0 : pendingScrolls_,
                             .fromScratch = clearFirst_,
                             .wait = shown.cursorShown ? std::optional(WaitingAt(shown)) : std::nullopt,
                             .shown = !clearFirst_ && knownShowsLast_ && lastShown_ ? &*lastShown_ : nullptr};
  const FramePlan plan = PlanFrame(known_, shown, request);
  if (clearFirst_) known_ = KnownTerminal{};
  clearFirst_ = false;
  pendingScrolls_ = 0;

  std::string out;
  // The cursor is hidden while it is taken away from where it waits; a frame that only writes
  // along its way there (a typed character) leaves it shown.
  const bool drawing = plan.start != FramePlan::Start::AsShown || !plan.ops.empty();
  const bool onTheWay = shown.cursorShown && StaysOnTheWay(plan, known_.cursor, WaitingAt(shown));
  if (drawing && cursorVisible_ && !onTheWay) {
    out += sequences::kHideCursor;
    cursorVisible_ = false;
  }
  WriteFrame(plan, shown, settings_, out, known_, modes_);
  knownShowsLast_ = true;
  if (view && size_->second > kColumns && plan.start == FramePlan::Start::Cleared) ClearRightOfTheScreen(out);
  EmitCursor(shown, out);
  if (bellPending_) out += '\a';
  bellPending_ = false;
  last_ = frame;
  lastShown_ = shown;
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
  if (!lastShown_ || !lastShown_->cursorShown || lastShown_->cursorRow != frame.cursorRow) {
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

void Renderer::ClearRightOfTheScreen(std::string& out) {
  out += sequences::kResetPen;
  known_.pen.reset();
  for (int row = 1; row <= kViewRows; ++row) {
    sequences::Position(out, row, kColumns + 1);
    out += sequences::kEraseToLineEnd;
  }
  known_.cursor = {};
}

// The terminal cleared in its own colours and one line on it, cut to the terminal's width: the
// size the screen needs and the size the terminal has.
void Renderer::ShowNotice(std::string& out) {
  out += sequences::kResetPen;
  if (modes_.regionSet) out += sequences::kResetRegion;  // the region may not fit the smaller terminal
  modes_.regionSet = false;
  out += sequences::kClearAll;
  sequences::Position(out, 1, 1);
  std::string notice = "TALLYCRAFTWORK needs at least 80x24 (this terminal is " + std::to_string(size_->second) +
                       "x" + std::to_string(size_->first) + ").";
  if (size_->second > 0) notice.resize(std::min(notice.size(), static_cast<std::size_t>(size_->second)));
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
  last_.reset();
  lastShown_.reset();  // so the cursor's pen is set again as well
  Present(frame);
}

void Renderer::Restore() {
  std::string place;
  if (tooSmall()) {
    sequences::Position(place, 2, 1);  // below the notice
  } else if (lastShown_) {
    const ScreenPos at = WaitingAt(*lastShown_);
    sequences::Position(place, at.row, at.column);
  }
  std::string out;
  sequences::GiveBackScreen(out, modes_.regionSet, place, cursorStyle_, cursorFound_);
  sink_.Write(out);
  modes_.regionSet = false;
  known_.pen.reset();
  known_.cursor = {};
  cursorVisible_ = true;
  shape_.reset();
}

std::string Renderer::CrashRestoreBytes(CursorStyle cursorStyle, std::optional<int> cursorFound) {
  // The region may be set whatever the renderer knew when the handler was armed.
  std::string out;
  sequences::GiveBackScreen(out, true, sequences::kBelowTheScreen, cursorStyle, cursorFound);
  return out;
}

}  // namespace platform
