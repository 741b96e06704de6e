#include "platform/output/row_plan.hpp"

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
  // Pen slot 0 is the first start's pen; every start's pen and every attribute of the row has one.
  Planner(const Damage& damage, const Frame& frame, int row, const std::vector<RowStart>& starts,
          std::optional<ScreenPos> next, bool everyEnding, const WriterSettings& settings)
      : damage_(damage),
        frame_(frame),
        row_(row),
        starts_(starts),
        next_(next),
        everyEnding_(everyEnding),
        settings_(settings) {
    unknownSlot_ = -1;
    slotOf_.fill(-1);
    for (const RowStart& start : starts) AddPen(start.state.pen);
    for (int column = 1; column <= kColumns; ++column) AddPen(frame.at(row, column).attribute);
    // Each cell's glyph size and where the stretch of cells that look like it ends.
    for (int column = kColumns; column >= 1; --column) {
      const Cell& cell = frame.at(row, column);
      glyphBytes_[static_cast<std::size_t>(column)] = Cp437Glyph(cell.character).size();
      lookAlikeEnd_[static_cast<std::size_t>(column)] =
          column < kColumns && LookAlike(frame.at(row, column + 1), cell) ? lookAlikeEnd_[static_cast<std::size_t>(column + 1)]
                                                                          : column;
    }
    // The changes: where the next one is from each column, and where each stretch of them ends.
    for (int column = kColumns; column >= 1; --column) {
      const bool changed = damage.at(row, column);
      const auto c = static_cast<std::size_t>(column);
      nextChange_[c] = changed ? column : nextChange_[c + 1];
      stretchEnd_[c] = changed && (column == kColumns || !damage.at(row, column + 1)) ? column : stretchEnd_[c + 1];
    }
    penCosts_.resize(static_cast<std::size_t>(Slots() * Slots()));
    for (int from = 0; from < Slots(); ++from)
      for (int to = 0; to < Slots(); ++to)
        if (pens_[static_cast<std::size_t>(to)])
          penCosts_[static_cast<std::size_t>(from * Slots() + to)] =
              PenCost(settings.mode, pens_[static_cast<std::size_t>(from)], *pens_[static_cast<std::size_t>(to)]);
    states_.resize(static_cast<std::size_t>((kPastTheEdge + 1) * Slots()));
  }

  // Fills in the cheapest way to every state of the row.
  void Search() {
    const int first = damage_.First(row_);
    // Onto the row: at its first change, or where the cursor already stands on it, or at its
    // start (a carriage return), writing the cells between again where that is cheaper.
    for (const RowStart& start : starts_) {
      const int slot = SlotFor(start.state.pen);
      const ScreenPos from = start.state.cursor;
      Relax(Index(first, slot), start.cost + MoveCost(from, At(first)), -1, Step::Enter, 0);
      if (from.row == row_ && from.column >= 1 && from.column < first)
        Relax(Index(from.column, slot), start.cost, -1, Step::Enter, 0);
      if (first > 1) Relax(Index(1, slot), start.cost + MoveCost(from, At(1)), -1, Step::Enter, 0);
    }
    for (int column = 1; column <= kPastTheEdge; ++column)
      for (int slot = 0; slot < Slots(); ++slot) Expand(column, slot);
  }

  RowPlan Plan() {
    if (damage_.First(row_) == 0) return {{}, 0, starts_.front().state};
    Search();
    return Build();
  }

  std::vector<RowStart> Endings() {
    if (damage_.First(row_) == 0) return starts_;
    Search();
    return endings_;
  }

 private:
  void AddPen(std::optional<std::uint8_t> pen) {
    if (SlotFor(pen) >= 0) return;
    (pen ? slotOf_[*pen] : unknownSlot_) = static_cast<int>(pens_.size());
    pens_.push_back(pen);
  }
  int SlotFor(std::optional<std::uint8_t> pen) const { return pen ? slotOf_[*pen] : unknownSlot_; }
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
  // The row ends in `state`, or by an erase from its place. `cost` includes the way on to `next`.
  void End(std::size_t cost, int state, int eraseCount) {
    if (cost < ending_.cost) ending_ = {cost, state, eraseCount};
    if (!everyEnding_) return;
    const std::optional<std::uint8_t> pen = eraseCount > 0 ? std::optional(frame_.at(row_, ColumnOf(state)).attribute)
                                                           : pens_[static_cast<std::size_t>(SlotOf(state))];
    const PenAndCursor after{At(ColumnOf(state)), pen};
    for (RowStart& ending : endings_)
      if (ending.state.cursor == after.cursor && ending.state.pen == after.pen) {
        ending.cost = std::min(ending.cost, cost);
        return;
      }
    endings_.push_back({after, cost});
  }

  void Expand(int column, int slot) {
    const int here = Index(column, slot);
    const std::size_t cost = states_[static_cast<std::size_t>(here)].cost;
    if (cost == kNever) return;
    // Every way on from here costs at least as much as the best ending found: none can be better.
    if (!everyEnding_ && cost >= ending_.cost) return;
    if (column == kPastTheEdge) {
      End(cost + ToNext(At(column)), here, 0);
      return;
    }
    const Cell& cell = frame_.at(row_, column);
    if (nextChange_[static_cast<std::size_t>(column)] != column) {
      const int change = nextChange_[static_cast<std::size_t>(column)];
      if (change == 0) {
        End(cost + ToNext(At(column)), here, 0);
      } else {
        Relax(Index(change, slot), cost + MoveCost(At(column), At(change)), here, Step::Skip, 0);
      }
    }
    // The cells from here that look like this one: written as a run, or (blanks) erased.
    const int end = lookAlikeEnd_[static_cast<std::size_t>(column)];
    const std::size_t glyph = glyphBytes_[static_cast<std::size_t>(column)];
    const int to = slotOf_[cell.attribute];
    const std::size_t pen = penCosts_[static_cast<std::size_t>(slot * Slots() + to)];
    // A glyph is a byte at least, an erase three.
    if (!everyEnding_ && cost + pen + 1 >= ending_.cost) return;
    if (RunsCanGain(end, glyph, to, cost + pen, column))
      for (int last = column; last <= end; ++last)
        Relax(Index(last + 1, to), cost + pen + BestRunOf(glyph, last - column + 1, last, settings_.repeat).bytes,
              here, Step::Glyphs, last - column + 1);
    if (!IsBlank(cell) || (cell.attribute & 0x80) != 0 || !settings_.backgroundErase) return;
    // Only up to the end of a stretch of changes (erasing further gains nothing), or to the
    // run's end inside one.
    const auto erase = [&](int last) {
      const int count = last - column + 1;
      const std::size_t erased = cost + pen + EraseCost(count);
      const int change = nextChange_[static_cast<std::size_t>(last + 1)];
      if (change == 0) {
        End(erased + ToNext(At(column)), here, count);
      } else {
        Relax(Index(change, to), erased + MoveCost(At(column), At(change)), here, Step::EraseJump, count);
      }
    };
    for (int last = stretchEnd_[static_cast<std::size_t>(column)]; last != 0 && last <= end;
         last = stretchEnd_[static_cast<std::size_t>(last + 1)])
      erase(last);
    if (end < kColumns && nextChange_[static_cast<std::size_t>(end)] == end && nextChange_[static_cast<std::size_t>(end + 1)] == end + 1)
      erase(end);
  }

  // Without REP a run costs its glyph's bytes for each cell, whatever cell of a stretch it starts
  // from: the runs from here reach every cell after at `base` plus that much, and a run from an
  // earlier cell of the stretch reached each of them (into the same pen) at no more when its
  // base, less the glyph's bytes for each cell between, was no more. Then these change nothing.
  bool RunsCanGain(int end, std::size_t glyph, int to, std::size_t base, int column) {
    if (settings_.repeat) return true;
    const long long intercept = static_cast<long long>(base) - static_cast<long long>(glyph) * column;
    RunsReckoned& r = runsReckoned_;
    const bool same = r.end == end && r.glyph == glyph && r.to == to;
    if (same && intercept >= r.intercept) return false;
    r = {end, glyph, to, intercept};
    return true;
  }

  RowPlan Build() const {
    std::vector<int> path;
    for (int index = ending_.state; index >= 0; index = states_[static_cast<std::size_t>(index)].previous)
      path.push_back(index);
    std::reverse(path.begin(), path.end());
    RowPlan plan;
    PenAndCursor now = starts_.front().state;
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
          add(Op::Write(At(column), s.count, BestRun(character, s.count, to - 1, settings_.repeat).form));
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
  const std::vector<RowStart>& starts_;
  std::optional<ScreenPos> next_;
  bool everyEnding_;
  const WriterSettings& settings_;
  std::vector<std::optional<std::uint8_t>> pens_;
  std::array<int, 256> slotOf_{};
  std::array<std::size_t, kColumns + 1> glyphBytes_{};  // by column
  std::array<int, kColumns + 1> lookAlikeEnd_{};
  std::array<int, kColumns + 2> nextChange_{};  // by column; 0: none from there on
  std::array<int, kColumns + 2> stretchEnd_{};  // the end of the next stretch of changes; 0: none
  std::vector<std::size_t> penCosts_;           // by slot from and slot to
  // The stretch whose runs were reckoned last (its end, glyph size and pen) and the least base,
  // less the glyph's bytes for each cell, they were reckoned from.
  struct RunsReckoned {
    int end = 0;
    std::size_t glyph = 0;
    int to = -1;
    long long intercept = 0;
  } runsReckoned_;
  int unknownSlot_;  // the slot of a pen not known
  std::vector<State> states_;
  Ending ending_;
  std::vector<RowStart> endings_;  // with `everyEnding_`
};

}  // namespace

RowPlan PlanRow(const Damage& damage, const Frame& frame, int row, PenAndCursor before, std::optional<ScreenPos> next,
                const WriterSettings& settings) {
  const std::vector<RowStart> starts{{before, 0}};
  return Planner(damage, frame, row, starts, next, false, settings).Plan();
}

std::vector<RowStart> RowEndings(const Damage& damage, const Frame& frame, int row, const std::vector<RowStart>& starts,
                                 const WriterSettings& settings) {
  return Planner(damage, frame, row, starts, std::nullopt, true, settings).Endings();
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
