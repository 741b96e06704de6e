#pragma once
// What each way of saying something to the terminal costs, in bytes: a cursor move, a colour
// change, a run of one glyph, an erase. Pure functions of what the terminal is known to be in;
// the renderer chooses its plans with them, and the economy benchmark reckons with them.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/frame.hpp"
#include "platform/cp437.hpp"
#include "platform/output/control_sequences.hpp"
#include "platform/output/dialect.hpp"
#include "platform/output/screen_pos.hpp"

namespace platform {

// What sequences::Csi and sequences::Glyphs send, reckoned without sending: the planner asks
// for every run it may write, so these are sums, not walks over the bytes.
constexpr std::size_t CsiBytes(int n) {
  std::size_t digits = 1;
  for (int rest = n < 0 ? 0 : n; rest >= 10; rest /= 10) ++digits;
  return n == 1 ? 3 : 3 + digits;  // CSI, the number (a 1 left out), the final byte
}
// One part of a move. Cup takes row and column; the others one number (VPA and CHA an
// absolute row or column, the relative ones a distance).
struct MoveStep {
  enum class Kind : std::uint8_t { None, Cup, Vpa, Down, Up, CrLf, Cha, Right, Left, Cr };
  Kind kind = Kind::None;
  int n = 0;
  int m = 0;
};

// A move: a step that fixes the row (or both), then one that fixes the column.
struct Move {
  MoveStep first;
  MoveStep second;
};

template <SequenceOut Out>
void AppendStep(Out& out, const MoveStep& step) {
  using K = MoveStep::Kind;
  switch (step.kind) {
    case K::None: return;
    case K::Cup: sequences::Position(out, step.n, step.m); return;
    case K::Vpa: sequences::Csi(out, step.n, 'd'); return;
    case K::Down: sequences::Csi(out, step.n, 'B'); return;
    case K::Up: sequences::Csi(out, step.n, 'A'); return;
    case K::CrLf: out += "\r\n"; return;
    case K::Cha: sequences::Csi(out, step.n, 'G'); return;
    case K::Right: sequences::Csi(out, step.n, 'C'); return;
    case K::Left: sequences::Csi(out, step.n, 'D'); return;
    case K::Cr: out += '\r'; return;
  }
}

// What AppendStep sends, reckoned without sending (the planner asks for many moves).
constexpr std::size_t StepBytes(const MoveStep& step) {
  using K = MoveStep::Kind;
  switch (step.kind) {
    case K::None: return 0;
    case K::Cup: {  // CSI row ; column H, with the defaults left out
      const bool home = step.n == 1 && step.m == 1;
      return 3 + (home ? 0 : CsiBytes(step.n) + (step.n == 1 ? 1 : 0) - 3) + (step.m == 1 ? 0 : 1 + CsiBytes(step.m) - 3);
    }
    case K::CrLf: return 2;
    case K::Cr: return 1;
    default: return CsiBytes(step.n);
  }
}

template <SequenceOut Out>
void AppendMove(Out& out, const Move& move) {
  AppendStep(out, move.first);
  AppendStep(out, move.second);
}

// The shortest of the moves that are sure to land at `to` (never past the edge): an absolute
// position, or from a known place a carriage return, CR LF above the text window's bottom
// (which never scrolls), a move along the row or the column. A lone LF is not used (the
// terminal may turn it into CR LF), nor a move down from the text window onto the key line
// (it stops at the window's bottom margin).
Move BestMove(ScreenPos from, ScreenPos to);

std::size_t MoveCost(ScreenPos from, ScreenPos to);

// A colour change from the pen `from` (none: not known) to `to`; 0 when the pen is `to`.
inline std::size_t PenCost(ColorMode mode, std::optional<std::uint8_t> from, std::uint8_t to) {
  return CountOf([&](auto& out) { sequences::Pen(out, mode, from, to); });
}

// The shortest form of `count` cells of one glyph that end in column `lastColumn`: with REP only
// where the terminal has it and it is shorter. A REP never ends in column 79: a terminal may
// take the cursor it leaves in column 80 for one past the edge, so the run's last glyph is
// written as itself there.
constexpr std::size_t GlyphsBytes(std::size_t glyphBytes, int count, sequences::RunForm form) {
  using sequences::RunForm;
  const int repeated = form == RunForm::Repeat ? count - 1 : form == RunForm::RepeatThenGlyph ? count - 2 : 0;
  if (repeated < 1) return glyphBytes * static_cast<std::size_t>(count < 0 ? 0 : count);
  return glyphBytes * (form == RunForm::RepeatThenGlyph ? 2 : 1) + CsiBytes(repeated);
}

struct RunChoice {
  sequences::RunForm form = sequences::RunForm::Glyphs;
  std::size_t bytes = 0;
};
// The best form for a glyph of `glyphBytes` bytes.
constexpr RunChoice BestRunOf(std::size_t glyphBytes, int count, int lastColumn, bool repeatAvailable) {
  using sequences::RunForm;
  const std::size_t plain = GlyphsBytes(glyphBytes, count, RunForm::Glyphs);
  if (!repeatAvailable) return {RunForm::Glyphs, plain};
  const RunForm repeat = lastColumn == console::kColumns - 1 ? RunForm::RepeatThenGlyph : RunForm::Repeat;
  const std::size_t repeated = GlyphsBytes(glyphBytes, count, repeat);
  return repeated < plain ? RunChoice{repeat, repeated} : RunChoice{RunForm::Glyphs, plain};
}
inline RunChoice BestRun(std::uint8_t character, int count, int lastColumn, bool repeatAvailable) {
  return BestRunOf(Cp437Glyph(character).size(), count, lastColumn, repeatAvailable);
}

inline std::size_t EraseCost(int count) { return CsiBytes(count); }  // sequences::Erase

}  // namespace platform
