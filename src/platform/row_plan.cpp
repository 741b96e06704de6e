#include "platform/row_plan.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace platform {
namespace {

using console::Cell;
using console::Frame;
using console::kColumns;

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
constexpr int kPastTheEdge = kColumns + 1;

// A step from one state to the next: the cursor at a column of the row, every damaged cell
// left of it done, the pen in one of the row's attributes.
enum class Step : std::uint8_t {
  Enter,      // moved onto the row
  Skip,       // moved over cells the terminal shows already
  Glyphs,     // wrote `count` cells of one glyph
  EraseJump,  // erased `count` blanks, then moved on to the next change
};

struct State {
  std::size_t cost = kNever;
  int previous = -1;  // the state this one was reached from; -1: the row's start
  Step step = Step::Enter;
  int count = 0;
};

// How the row ends: in a state, or by an erase that leaves the cursor where it began.
struct Ending {
  std::size_t cost = kNever;
  int state = -1;
  int eraseCount = 0;  // the last erase's cells, 0 when the row ends without one
};

class Planner {
 public:
  Planner(const Damage& damage, const Frame& frame, int row, PenAndCursor before, std::optional<ScreenPos> next,
          const WriterSettings& settings)
      : damage_(damage), frame_(frame), row_(row), before_(before), next_(next), settings_(settings) {
    pens_.push_back(before.pen);
    slotOf_.fill(-1);
    for (int column = 1; column <= kColumns; ++column) {
      const std::uint8_t attribute = frame.at(row, column).attribute;
      if (slotOf_[attribute] < 0 && before.pen != attribute) {
        slotOf_[attribute] = static_cast<int>(pens_.size());
        pens_.push_back(attribute);
      }
    }
    if (before.pen) slotOf_[*before.pen] = 0;
    states_.resize(static_cast<std::size_t>((kPastTheEdge + 1) * Slots()));
  }

  RowPlan Plan() {
    const int first = damage_.First(row_);
    if (first == 0) return {{}, 0, before_};
    // Onto the row: at its first change, or where the cursor already stands on it, or at its
    // start (a carriage return), writing the cells between again where that is cheaper.
    Relax(Index(first, 0), MoveCost(before_.cursor, At(first)), -1, Step::Enter, 0);
    if (before_.cursor.row == row_ && before_.cursor.column >= 1 && before_.cursor.column < first)
      Relax(Index(before_.cursor.column, 0), 0, -1, Step::Enter, 0);
    if (first > 1) Relax(Index(1, 0), MoveCost(before_.cursor, At(1)), -1, Step::Enter, 0);

    for (int column = 1; column <= kPastTheEdge; ++column)
      for (int slot = 0; slot < Slots(); ++slot) Expand(column, slot);
    return Build();
  }

 private:
  int Slots() const { return static_cast<int>(pens_.size()); }
  int Index(int column, int slot) const { return column * Slots() + slot; }
  int ColumnOf(int index) const { return index / Slots(); }
  int SlotOf(int index) const { return index % Slots(); }
  ScreenPos At(int column) const { return {row_, column}; }
  std::size_t ToNext(ScreenPos from) const { return next_ ? MoveCost(from, *next_) : 0; }

  void Relax(int index, std::size_t cost, int previous, Step step, int count) {
    State& s = states_[static_cast<std::size_t>(index)];
    if (cost < s.cost) s = {cost, previous, step, count};
  }
  void End(std::size_t cost, int state, int eraseCount) {
    if (cost < ending_.cost) ending_ = {cost, state, eraseCount};
  }

  void Expand(int column, int slot) {
    const int here = Index(column, slot);
    const std::size_t cost = states_[static_cast<std::size_t>(here)].cost;
    if (cost == kNever) return;
    if (column == kPastTheEdge) {
      End(cost + ToNext(At(column)), here, 0);
      return;
    }
    const Cell& cell = frame_.at(row_, column);
    if (!damage_.at(row_, column)) {
      const int change = damage_.NextFrom(row_, column);
      if (change == 0) {
        End(cost + ToNext(At(column)), here, 0);
      } else {
        Relax(Index(change, slot), cost + MoveCost(At(column), At(change)), here, Step::Skip, 0);
      }
    }
    // The cells from here that look like this one: written as a run, or (blanks) erased.
    int end = column;
    while (end < kColumns && LookAlike(frame_.at(row_, end + 1), cell)) ++end;
    const int to = slotOf_[cell.attribute];
    const std::size_t pen = PenCost(settings_.mode, pens_[static_cast<std::size_t>(slot)], cell.attribute);
    for (int last = column; last <= end; ++last)
      Relax(Index(last + 1, to), cost + pen + RunCost(cell.character, last - column + 1, last, settings_.repeat),
            here, Step::Glyphs, last - column + 1);
    if (!IsBlank(cell) || (cell.attribute & 0x80) != 0) return;
    for (int last = column; last <= end; ++last) {
      // Only up to the end of a stretch of changes: erasing further gains nothing.
      if (!damage_.at(row_, last) || (last < end && damage_.at(row_, last + 1))) continue;
      const int count = last - column + 1;
      const std::size_t erased = cost + pen + EraseCost(count);
      const int change = last < kColumns ? damage_.NextFrom(row_, last + 1) : 0;
      if (change == 0) {
        End(erased + ToNext(At(column)), here, count);
      } else {
        Relax(Index(change, to), erased + MoveCost(At(column), At(change)), here, Step::EraseJump, count);
      }
    }
  }

  RowPlan Build() const {
    std::vector<int> path;
    for (int index = ending_.state; index >= 0; index = states_[static_cast<std::size_t>(index)].previous)
      path.push_back(index);
    std::reverse(path.begin(), path.end());
    RowPlan plan;
    PenAndCursor now = before_;
    const auto add = [&](const Op& op) {
      plan.bytes += OpCost(op, frame_, now.pen, settings_);
      plan.ops.push_back(op);
    };
    const auto move = [&](ScreenPos to) {
      if (now.cursor == to) return;
      add(Op::MoveTo(now.cursor, to));
      now.cursor = to;
    };
    const auto penFor = [&](int column) {
      const std::uint8_t attribute = frame_.at(row_, column).attribute;
      if (now.pen == attribute) return;
      add(Op::SetPen(attribute));
      now.pen = attribute;
    };
    const auto erase = [&](int column, int count) {
      penFor(column);
      add(Op::EraseAt(At(column), count));
    };
    int column = 0;
    for (const int index : path) {
      const State& s = states_[static_cast<std::size_t>(index)];
      const int to = ColumnOf(index);
      switch (s.step) {
        case Step::Enter:
        case Step::Skip: move(At(to)); break;
        case Step::Glyphs: {
          penFor(column);
          const std::uint8_t character = frame_.at(row_, column).character;
          add(Op::Write(At(column), s.count, BestRunForm(character, s.count, to - 1, settings_.repeat)));
          now.cursor = At(to);
          break;
        }
        case Step::EraseJump:
          erase(column, s.count);
          move(At(to));
          break;
      }
      column = to;
    }
    if (ending_.eraseCount > 0) erase(column, ending_.eraseCount);
    plan.after = now;
    return plan;
  }

  const Damage& damage_;
  const Frame& frame_;
  int row_;
  PenAndCursor before_;
  std::optional<ScreenPos> next_;
  const WriterSettings& settings_;
  std::vector<std::optional<std::uint8_t>> pens_;  // slot 0: the pen at the start
  std::array<int, 256> slotOf_{};
  std::vector<State> states_;
  Ending ending_;
};

}  // namespace

RowPlan PlanRow(const Damage& damage, const Frame& frame, int row, PenAndCursor before, std::optional<ScreenPos> next,
                const WriterSettings& settings) {
  return Planner(damage, frame, row, before, next, settings).Plan();
}

std::size_t OpCost(const Op& op, const Frame& frame, std::optional<std::uint8_t> pen, const WriterSettings& settings) {
  switch (op.kind) {
    case Op::Kind::Move: return MoveCost(op.from, op.to);
    case Op::Kind::Pen: return PenCost(settings.mode, pen, op.attribute);
    case Op::Kind::Glyphs:
      return CountOf([&](auto& out) {
        sequences::Glyphs(out, frame.at(op.at.row, op.at.column).character, op.count, op.run);
      });
    case Op::Kind::Erase: return EraseCost(op.count);
  }
  return 0;
}

}  // namespace platform
