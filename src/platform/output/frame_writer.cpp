#include "platform/output/frame_writer.hpp"

#include <algorithm>

#include "platform/output/screen_damage.hpp"
#include "platform/output/control_sequences.hpp"

namespace platform {
namespace {

using console::Frame;
using console::kColumns;
using console::kRows;
using console::kTextWindowBottom;

// The terminal's own scroll of the text window: the scroll region set (it homes the cursor),
// the cursor to the window's bottom row, and a line feed for each row.
template <SequenceOut Out>
void Scroll(Out& out, int rows, KnownTerminal& known, TerminalModes& modes) {
  known.ScrollTextWindow(rows);
  if (!modes.regionSet) {
    out += sequences::kTextWindowRegion;
    modes.regionSet = true;
    known.cursor = {1, 1};
  }
  const ScreenPos bottom{kTextWindowBottom, 1};
  AppendMove(out, BestMove(known.cursor, bottom));
  known.cursor = bottom;
  if (modes.largerTerminal) {  // the line scrolled in is filled in the pen's colours, beyond column 80 too
    out += sequences::kResetPen;
    known.pen.reset();
  }
  for (int i = 0; i < rows; ++i) out += '\n';
}

// The whole screen blank in `attribute`. On a larger terminal the terminal is cleared in its own
// colours and then the screen's cells erased row by row in the attribute.
template <SequenceOut Out>
void Clear(Out& out, std::uint8_t attribute, bool resetPen, const WriterSettings& settings, KnownTerminal& known,
           const TerminalModes& modes) {
  known.Blank(attribute);
  if (!modes.largerTerminal) {
    sequences::Pen(out, settings.mode, known.pen, attribute, resetPen);
    known.pen = attribute;
    out += sequences::kClearAll;
    return;
  }
  out += sequences::kResetPen;
  out += sequences::kClearAll;
  known.pen.reset();
  sequences::Pen(out, settings.mode, known.pen, attribute);
  known.pen = attribute;
  for (int row = 1; row <= kRows; ++row) {
    AppendMove(out, BestMove(known.cursor, {row, 1}));
    known.cursor = {row, 1};
    sequences::Erase(out, kColumns);
  }
}

// Applies the plan's start to `known` and `modes`, writing its bytes to `out`.
template <SequenceOut Out>
void Start(Out& out, const FramePlan& plan, const WriterSettings& settings, KnownTerminal& known,
           TerminalModes& modes) {
  if (plan.fromScratch && modes.regionSet) {  // a resize may have dropped it; set again with the next scroll
    out += sequences::kResetRegion;
    modes.regionSet = false;
  }
  switch (plan.start) {
    case FramePlan::Start::AsShown: return;
    case FramePlan::Start::Scrolled: Scroll(out, plan.scrolls, known, modes); return;
    case FramePlan::Start::Cleared: Clear(out, plan.blank, plan.fromScratch, settings, known, modes); return;
    case FramePlan::Start::Reset:
      out += sequences::kResetPen;
      out += sequences::kClearAll;
      known = KnownTerminal{};
      return;
  }
}

// The frame's changed cells over `known`, row by row.
void PlanCells(const KnownTerminal& known, const Damage& damage, const Frame& frame, const FrameRequest& request,
               FramePlan& plan) {
  PenAndCursor now{known.cursor, known.pen};
  for (int row = 1; row <= kRows; ++row) {
    if (!damage.RowDamaged(row)) continue;
    std::optional<ScreenPos> next = request.wait;
    for (int below = row + 1; below <= kRows; ++below)
      if (damage.RowDamaged(below)) {
        next = ScreenPos{below, damage.First(below)};
        break;
      }
    RowPlan rowPlan = PlanRow(damage, frame, row, now, next, request.settings);
    plan.ops.insert(plan.ops.end(), rowPlan.ops.begin(), rowPlan.ops.end());
    plan.bytes += rowPlan.bytes;
    now = rowPlan.after;
  }
}

// A plan that starts as `start` says, costed on a copy of what the terminal shows.
FramePlan Candidate(FramePlan start, const KnownTerminal& known, const Frame& frame, const FrameRequest& request) {
  const Started started = AfterStart(start, known, request.modes, request.settings);
  start.bytes = started.bytes;
  PlanCells(started.known, Damage(started.known, frame), frame, request, start);
  return start;
}

// The plan over what the terminal shows, whose damage is known already.
FramePlan AsShown(const KnownTerminal& known, const Damage& damage, const Frame& frame, const FrameRequest& request) {
  FramePlan plan;
  PlanCells(known, damage, frame, request, plan);
  return plan;
}

// What writing the cells that `shown(row, column)` says the terminal does not show costs at
// least, from the cursor at `cursor` and the pen `pen`. Cells are written row by row, each row
// from left to right; each stretch of cells that look alike costs at the least its cells to
// write can be said in (each glyph, or with REP the glyph and a REP; blanks a byte each or an
// erase); a row is reached by a move of two bytes at least (CR LF) unless the cursor is on it;
// a gap between two changes of a row is skipped by a move of three bytes at least or written;
// and the colour goes from each stretch's to the next one's (through other colours or not, the
// parts that differ are sent).
// With `damage`, rows it has no change on are passed over.
template <typename Shown>
std::size_t CellsAtLeast(const Frame& frame, const WriterSettings& settings, ScreenPos cursor,
                         std::optional<std::uint8_t> pen, const Damage* damage, Shown&& shown) {
  constexpr std::size_t kShortestRepeat = 3, kShortestErase = 3, kShortestSkip = 3, kShortestRowMove = 2;
  std::size_t bytes = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (damage != nullptr && !damage->RowDamaged(row)) continue;
    int lastChange = 0;  // the column of the row's last cell to write so far
    for (int column = 1; column <= kColumns;) {
      const console::Cell& cell = frame.at(row, column);
      std::size_t count = 0;
      int end = column;
      for (; end <= kColumns && LookAlike(frame.at(row, end), cell); ++end) {
        if (shown(row, end)) continue;
        if (count++ > 0) {
          lastChange = end;
          continue;
        }
        // The first change of the stretch: the way to it from the last one.
        if (lastChange == 0) {
          if (cursor.row != row) bytes += kShortestRowMove;
        } else if (end > lastChange + 1) {
          bytes += std::min(kShortestSkip, static_cast<std::size_t>(end - lastChange - 1));
        }
        lastChange = end;
      }
      if (count > 0) {
        bytes += PenCost(settings.mode, pen, cell.attribute);
        pen = cell.attribute;
        if (IsBlank(cell)) {
          bytes += std::min(count, kShortestErase);
        } else {
          const std::size_t glyph = Cp437Glyph(cell.character).size();
          bytes += settings.repeat ? std::min(count * glyph, glyph + kShortestRepeat) : count * glyph;
        }
      }
      column = end;
    }
  }
  return bytes;
}

// What a plan on the screen cleared in `blank` costs at least: the clear and the cells it leaves
// to write.
std::size_t ClearedAtLeast(const KnownTerminal& known, const Frame& frame, std::uint8_t blank,
                           const WriterSettings& settings) {
  const console::Cell cleared{' ', blank};
  return PenCost(settings.mode, known.pen, blank) + sequences::kClearAll.size() +
         CellsAtLeast(frame, settings, known.cursor, blank, nullptr,
                      [&](int row, int column) { return LookAlike(frame.at(row, column), cleared); });
}

// Whether a clear could cost less than `against`: it leaves every glyph to write again, at least a
// byte for each run of one glyph. Stops counting as soon as it cannot.
bool ClearCouldPay(const Frame& frame, std::size_t against) {
  std::size_t least = sequences::kClearAll.size();
  if (least >= against) return false;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const console::Cell& cell = frame.at(row, column);
      if (IsBlank(cell) || (column > 1 && LookAlike(frame.at(row, column - 1), cell))) continue;
      if (++least >= against) return false;
    }
  return true;
}

}  // namespace

Started AfterStart(const FramePlan& plan, const KnownTerminal& known, const TerminalModes& modes,
                   const WriterSettings& settings) {
  Started started{known, modes, 0};
  ByteCount count;
  Start(count, plan, settings, started.known, started.modes);
  started.bytes = count.bytes;
  return started;
}

FramePlan PlanFrame(const KnownTerminal& known, const Frame& frame, const FrameRequest& request) {
  if (request.fromScratch) {
    const std::optional<std::uint8_t> blank = CommonestBlank(frame);
    // Whatever the terminal showed and whatever pen it had: the pen is reset and the whole
    // terminal cleared, in the screen's commonest blank colour when it has blank cells.
    FramePlan start;
    start.start = blank && request.settings.backgroundErase ? FramePlan::Start::Cleared : FramePlan::Start::Reset;
    start.blank = blank.value_or(0);
    start.fromScratch = true;
    return Candidate(start, KnownTerminal{}, frame, request);
  }
  // Up to three plans: over what the terminal shows, after its own scroll of the text window,
  // on the screen cleared; the first of the shortest is taken. A plan is worked out only where
  // what it costs at least leaves it a chance: the cleared screen only when most of the screen
  // changes, and then the plan over what the terminal shows only when that can still be as short.
  const Damage damage(known, frame, request.shown);
  const std::size_t shownLeast = CellsAtLeast(frame, request.settings, known.cursor, known.pen, &damage,
                                              [&](int row, int column) { return !damage.at(row, column); });
  std::optional<std::uint8_t> blank;
  std::size_t clearedLeast = SIZE_MAX;
  bool clearedReckoned = false;
  const auto reckonCleared = [&] {
    clearedReckoned = true;
    blank = CommonestBlank(frame);
    if (blank) clearedLeast = ClearedAtLeast(known, frame, *blank, request.settings);
  };
  if (request.settings.backgroundErase && ClearCouldPay(frame, shownLeast)) reckonCleared();
  const auto cleared = [&] {
    FramePlan plan;
    plan.start = FramePlan::Start::Cleared;
    plan.blank = *blank;
    return Candidate(plan, known, frame, request);
  };
  std::optional<FramePlan> shown, scrolled, clearedPlan;
  if (clearedLeast < shownLeast) {
    clearedPlan = cleared();
    if (shownLeast <= clearedPlan->bytes) shown = AsShown(known, damage, frame, request);
  } else {
    shown = AsShown(known, damage, frame, request);
  }
  // The terminal's own scroll pays when what it keeps saves more than it costs (a screen that is
  // redrawn after the scroll gains nothing; every row scrolled out keeps nothing).
  if (request.scrolls > 0 && request.scrolls < kTextWindowBottom) {
    FramePlan plan;
    plan.start = FramePlan::Start::Scrolled;
    plan.scrolls = request.scrolls;
    scrolled = Candidate(plan, known, frame, request);
  }
  std::optional<FramePlan> best;
  for (std::optional<FramePlan>* candidate : {&shown, &scrolled}) {
    if (*candidate && (!best || (*candidate)->bytes < best->bytes)) best = std::move(*candidate);
  }
  if (!clearedPlan && request.settings.backgroundErase && ClearCouldPay(frame, best->bytes)) {
    if (!clearedReckoned) reckonCleared();
    if (blank && clearedLeast < best->bytes) clearedPlan = cleared();
  }
  if (clearedPlan && (!best || clearedPlan->bytes < best->bytes)) best = std::move(clearedPlan);
  return std::move(*best);
}

void WriteFrame(const FramePlan& plan, const Frame& frame, const WriterSettings& settings, std::string& out,
                KnownTerminal& known, TerminalModes& modes) {
  Start(out, plan, settings, known, modes);
  for (const Op& op : plan.ops) {
    switch (op.kind) {
      case Op::Kind::Move:
        AppendMove(out, BestMove(known.cursor, op.to));
        known.cursor = op.to;
        break;
      case Op::Kind::Pen:
        sequences::Pen(out, settings.mode, known.pen, op.attribute);
        known.pen = op.attribute;
        break;
      case Op::Kind::Glyphs: {
        const console::Cell& cell = frame.at(op.at.row, op.at.column);
        sequences::Glyphs(out, cell.character, op.count, op.run);
        for (int column = op.at.column; column < op.at.column + op.count; ++column)
          known.at(op.at.row, column) = {frame.at(op.at.row, column), true};
        known.cursor = {op.at.row, op.at.column + op.count};
        break;
      }
      case Op::Kind::Erase:
        sequences::Erase(out, op.count);
        for (int column = op.at.column; column < op.at.column + op.count; ++column)
          known.at(op.at.row, column) = {console::Cell{' ', known.pen.value_or(0)}, true};
        break;
    }
  }
}

bool StaysOnTheWay(const FramePlan& plan, ScreenPos from, ScreenPos wait) {
  if (plan.start != FramePlan::Start::AsShown || !from.known() || from.row != wait.row) return false;
  const auto shown = [](int column) { return std::min(column, kColumns); };
  const int left = std::min(shown(from.column), wait.column);
  const int right = std::max(shown(from.column), wait.column);
  const auto onTheWay = [&](ScreenPos p) {
    return p.row == wait.row && shown(p.column) >= left && shown(p.column) <= right;
  };
  return std::all_of(plan.ops.begin(), plan.ops.end(), [&](const Op& op) {
    switch (op.kind) {
      case Op::Kind::Move: return onTheWay(op.to);
      case Op::Kind::Pen: return true;
      case Op::Kind::Glyphs: return onTheWay(op.at) && onTheWay({op.at.row, op.at.column + op.count});
      case Op::Kind::Erase: return onTheWay(op.at);
    }
    return false;
  });
}

}  // namespace platform
