#pragma once
// How to say one row's changes in the fewest bytes: which cells to reach by a move and which
// to write again on the way, which runs of one glyph to send with REP, which blanks to erase
// (ECH) and skip, and where to change the pen. Planning is a pure function of the damage; the
// frame writer sends the plan.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/frame.hpp"
#include "platform/output/costs.hpp"
#include "platform/output/screen_damage.hpp"

namespace platform {

struct WriterSettings {
  ColorMode mode = ColorMode::Ansi16;
  bool repeat = false;  // the terminal proved that it repeats any glyph for REP
  // The terminal fills erased cells in the pen's colours (back-colour erase): only then are
  // blanks erased (ECH) or the screen cleared in a colour; elsewhere blanks are written.
  bool backgroundErase = true;
};

// One thing to send.
struct Op {
  enum class Kind : std::uint8_t {
    Move,    // the cursor from `from` to `to`
    Pen,     // the pen to `attribute`
    Glyphs,  // `count` cells of one glyph from `at`, in the form `run`; the cursor follows
    Erase,   // `count` cells from `at` blank in the pen's colours; the cursor stays
  };
  Kind kind = Kind::Move;
  ScreenPos from, to, at;
  int count = 0;
  std::uint8_t attribute = 0;
  sequences::RunForm run = sequences::RunForm::Glyphs;

  static Op MoveTo(ScreenPos from, ScreenPos to) { return {Kind::Move, from, to, {}, 0, 0, {}}; }
  static Op SetPen(std::uint8_t attribute) { return {Kind::Pen, {}, {}, {}, 0, attribute, {}}; }
  static Op Write(ScreenPos at, int count, sequences::RunForm run) { return {Kind::Glyphs, {}, {}, at, count, 0, run}; }
  static Op EraseAt(ScreenPos at, int count) { return {Kind::Erase, {}, {}, at, count, 0, {}}; }
};

// Where the cursor and the pen stand between the steps of a plan.
struct PenAndCursor {
  ScreenPos cursor;
  std::optional<std::uint8_t> pen;
};

struct RowPlan {
  std::vector<Op> ops;
  std::size_t bytes = 0;
  PenAndCursor after;
};

// The cheapest plan for the damaged cells of `row`, starting from `before`. `next` is where the
// cursor goes after the row (the next change, or where it waits), so that the row ends where
// that is cheap to reach; none when nothing follows.
RowPlan PlanRow(const Damage& damage, const console::Frame& frame, int row, PenAndCursor before,
                std::optional<ScreenPos> next, const WriterSettings& settings);

// A state the row may be started from, at a cost already spent.
struct RowStart {
  PenAndCursor state;
  std::size_t cost = 0;
};

// Every way the row's changes can end, from any of the starts: for each place of the cursor and
// pen afterwards, the least it costs (the start's cost included). A search over whole frames
// chains these from row to row.
std::vector<RowStart> RowEndings(const Damage& damage, const console::Frame& frame, int row,
                                 const std::vector<RowStart>& starts, const WriterSettings& settings);

// What one step costs.
std::size_t OpCost(const Op& op, const console::Frame& frame, std::optional<std::uint8_t> pen,
                   const WriterSettings& settings);

}  // namespace platform
