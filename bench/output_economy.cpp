// Bytes the program writes to the terminal, through the real renderer, for each screen and for
// the everyday small changes, against two yardsticks computed here from the same frames:
//
//   naive     every cell drawn from scratch: a cursor position, a full colour and the glyph
//             for each of the 2000 cells (and the same cursor handling as the program);
//   shortest  a careful encoder working from exactly what the terminal shows: either the cells
//             that differ, or one clear of the whole screen in its commonest blank colour and
//             then the cells that differ from that; each run of cells reached by the shortest
//             cursor move (CUP, CR, CR LF, LF, CUF/CUB, CHA, CUD/CUU, VPA) or by writing the
//             few unchanged cells between again when that is shorter; a colour change carrying
//             only the parts that change, once per run of equal attributes; the glyph bytes;
//             and a blank tail of one colour as erase-to-end-of-line when that is shorter; a
//             scroll of the text window as the terminal's own scrolling when that keeps cells.
//
// A screen's first draw is measured twice: as the program draws it over the screen before, and
// on a fresh terminal. Prints the figures for both colour modes; asserts nothing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.hpp"
#include "platform/cp437.hpp"
#include "platform/renderer.hpp"
#include "pricing/flow.hpp"
#include "support/doubles.hpp"

namespace {

using console::Cell;
using console::Frame;
using console::Key;
using console::kColumns;
using console::kRows;
using console::kTextWindowBottom;
using platform::ColorMode;

// ---------------------------------------------------------------------------------------------
// The yardsticks.

std::size_t Digits(int n) { return std::to_string(n).size(); }

// The bytes of one colour of an SGR parameter list: 30-37/90-97/40-47, or 38;2;r;g;b.
std::size_t ColorBytes(ColorMode mode, int color) {
  if (mode == ColorMode::Ansi16) return 2;
  static constexpr std::array<std::array<int, 3>, 16> kVga{{{0, 0, 0},       {0, 0, 170},    {0, 170, 0},
                                                             {0, 170, 170},   {170, 0, 0},    {170, 0, 170},
                                                             {170, 85, 0},    {170, 170, 170}, {85, 85, 85},
                                                             {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                                                             {255, 85, 85},   {255, 85, 255}, {255, 255, 85},
                                                             {255, 255, 255}}};
  const auto& rgb = kVga[static_cast<std::size_t>(color)];
  return 5 + Digits(rgb[0]) + 1 + Digits(rgb[1]) + 1 + Digits(rgb[2]);
}

// An SGR from the pen `from` (none: unknown) to `to`, with only the parts that change.
std::size_t SgrBytes(ColorMode mode, std::optional<std::uint8_t> from, std::uint8_t to) {
  if (from == to) return 0;
  std::size_t parts = 0, bytes = 3;  // ESC [ ... m
  const auto part = [&](std::size_t n) { bytes += n + (parts++ > 0 ? 1 : 0); };
  if (!from || (*from & 0x0F) != (to & 0x0F)) part(ColorBytes(mode, to & 0x0F));
  if (!from || (*from & 0x70) != (to & 0x70)) part(ColorBytes(mode, (to >> 4) & 7));
  if (!from || (*from & 0x80) != (to & 0x80)) part((to & 0x80) != 0 ? 1 : 2);
  return bytes;
}

std::size_t CupBytes(int row, int column) {
  if (column == 1) return row == 1 ? 3 : 3 + Digits(row);
  return 4 + (row == 1 ? 0 : Digits(row)) + Digits(column);
}

std::size_t RelativeBytes(int n) { return n == 1 ? 3 : 3 + Digits(n); }  // CUF, CUB, CUD, CUU

// The shortest move from (row, column) — 0 where unknown; column 81 is past the edge, where
// only absolute moves and CR are sure — to (toRow, toColumn).
std::size_t MoveBytes(int row, int column, int toRow, int toColumn) {
  if (row == toRow && column == toColumn) return 0;
  std::size_t best = CupBytes(toRow, toColumn);
  if (row == 0) return best;
  const bool columnSure = column >= 1 && column <= kColumns;
  const std::size_t cha = 3 + (toColumn == 1 ? 0 : Digits(toColumn));
  std::size_t toColumnBytes = cha;  // the column part of a move that first fixes the row
  if (toColumn == 1) toColumnBytes = 1;  // CR
  if (row == toRow) {
    best = std::min(best, toColumnBytes);
    if (columnSure) best = std::min(best, RelativeBytes(std::abs(toColumn - column)));
    return best;
  }
  // Fix the row (LF above the window's bottom never scrolls; CUD/CUU/VPA never do), then the column.
  // (A move down from the window stops at its bottom margin: the key line is reached otherwise.)
  std::size_t rowBytes = 3 + Digits(toRow);  // VPA
  if (toRow <= kTextWindowBottom || row > kTextWindowBottom)
    rowBytes = std::min(rowBytes, RelativeBytes(toRow > row ? toRow - row : row - toRow));
  if (toRow == row + 1 && row < kTextWindowBottom) rowBytes = 1;  // LF
  std::size_t columnBytes = toColumnBytes;
  if (columnSure && column == toColumn) columnBytes = 0;
  if (columnSure && column != toColumn) columnBytes = std::min(columnBytes, RelativeBytes(std::abs(toColumn - column)));
  return std::min(best, rowBytes + columnBytes);
}

bool Blank(const Cell& cell) { return cell.character == ' ' || cell.character == 0 || cell.character == 255; }

std::size_t GlyphBytes(const Cell& cell) { return platform::Cp437Glyph(cell.character).size(); }

// What the careful encoder knows of the terminal.
struct Terminal {
  std::array<std::optional<Cell>, kRows * kColumns> cells{};
  std::optional<std::uint8_t> pen;
  int row = 0, column = 0;
  bool cursorVisible = true;
  std::optional<console::CursorShape> shape;
  std::optional<Cell>& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * kColumns + c - 1)]; }
};

class Shortest {
 public:
  explicit Shortest(ColorMode mode) : mode_(mode) {}

  // The bytes of the change to `frame` (after `scrolls` scrolls of the text window).
  std::size_t Draw(const Frame& frame, int scrolls) {
    std::vector<Terminal> candidates{terminal_};
    std::vector<std::size_t> costs{0};
    if (scrolls > 0 && scrolls < kTextWindowBottom && terminal_.row != 0) {
      Terminal t = terminal_;
      for (int r = 1; r <= kTextWindowBottom; ++r)
        for (int c = 1; c <= kColumns; ++c)
          t.at(r, c) = r + scrolls <= kTextWindowBottom ? t.at(r + scrolls, c) : std::nullopt;
      const std::size_t move = MoveBytes(t.row, t.column, kTextWindowBottom, 1);
      t.row = kTextWindowBottom;
      t.column = 1;
      candidates.push_back(t);
      costs.push_back(move + static_cast<std::size_t>(scrolls));
    }
    if (const auto clear = CommonestBlank(frame)) {
      Terminal t = terminal_;
      const std::size_t cost = SgrBytes(mode_, t.pen, *clear) + 4;  // ESC [ 2 J
      t.pen = *clear;
      for (auto& cell : t.cells) cell = Cell{' ', *clear};
      candidates.push_back(t);
      costs.push_back(cost);
    }
    std::size_t best = SIZE_MAX;
    Terminal chosen;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      Terminal t = candidates[i];
      const std::size_t cost = costs[i] + Cells(t, frame, 1);
      if (cost < best) {
        best = cost;
        chosen = t;
      }
    }
    const bool drew = best > 0;
    best += Cursor(chosen, frame, drew);
    terminal_ = chosen;
    last_ = frame;
    return best;
  }

 private:
  std::optional<std::uint8_t> CommonestBlank(const Frame& frame) const {
    std::map<std::uint8_t, int> counts;
    for (const Cell& cell : frame.cells)
      if (Blank(cell) && (cell.attribute & 0x80) == 0) ++counts[cell.attribute];
    if (counts.empty()) return std::nullopt;
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  }

  static bool Shows(Terminal& t, const Frame& frame, int r, int c) {
    const auto& known = t.at(r, c);
    if (!known) return false;
    const Cell& want = frame.at(r, c);
    return known->attribute == want.attribute && (*known == want || (Blank(*known) && Blank(want)));
  }

  // The bytes that reach cell (r, c): a move, or the unchanged cells between written again.
  static std::size_t Reach(Terminal& t, const Frame& frame, int r, int c) {
    std::size_t reach = MoveBytes(t.row, t.column, r, c);
    if (t.row == r && t.column >= 1 && t.column < c) {
      std::size_t again = 0;
      bool possible = true;
      for (int k = t.column; possible && k < c; ++k) {
        possible = Shows(t, frame, r, k) && frame.at(r, k).attribute == t.pen;
        again += GlyphBytes(frame.at(r, k));
      }
      if (possible) reach = std::min(reach, again);
    }
    return reach;
  }

  // The cells of rows `fromRow` to 25 that differ, written run by run.
  std::size_t Cells(Terminal& t, const Frame& frame, int fromRow) {
    std::size_t bytes = 0;
    for (int r = fromRow; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        if (Shows(t, frame, r, c)) continue;
        const std::size_t reach = Reach(t, frame, r, c);
        // A blank tail of one colour: erase to the end of the line, or write on.
        const std::uint8_t attribute = frame.at(r, c).attribute;
        bool tail = (attribute & 0x80) == 0;
        for (int k = c; tail && k <= kColumns; ++k)
          tail = Blank(frame.at(r, k)) && frame.at(r, k).attribute == attribute;
        if (tail) {
          Terminal erased = t;
          const std::size_t erase = reach + SgrBytes(mode_, t.pen, attribute) + 3;
          erased.pen = attribute;
          erased.row = r;
          erased.column = c;
          for (int k = c; k <= kColumns; ++k) erased.at(r, k) = frame.at(r, k);
          Terminal written = t;
          const std::size_t write = WriteRest(written, frame, r, c);
          if (erase <= write) {
            t = erased;
            bytes += erase;
          } else {
            t = written;
            bytes += write;
          }
          break;
        }
        bytes += reach + SgrBytes(mode_, t.pen, attribute) + GlyphBytes(frame.at(r, c));
        t.pen = attribute;
        t.at(r, c) = frame.at(r, c);
        t.row = r;
        t.column = c + 1;
      }
    }
    return bytes;
  }

  // The differing cells of row r from column c on, one by one, as above but without erasing.
  std::size_t WriteRest(Terminal& t, const Frame& frame, int r, int c) {
    std::size_t bytes = 0;
    for (; c <= kColumns; ++c) {
      if (Shows(t, frame, r, c)) continue;
      const std::size_t reach = Reach(t, frame, r, c);
      const std::uint8_t attribute = frame.at(r, c).attribute;
      bytes += reach + SgrBytes(mode_, t.pen, attribute) + GlyphBytes(frame.at(r, c));
      t.pen = attribute;
      t.at(r, c) = frame.at(r, c);
      t.row = r;
      t.column = c + 1;
    }
    return bytes;
  }

  // Hiding the cursor before drawing, and placing, shaping and showing it after. As the
  // program does, a new input sets the pen to its prompt's colours, for the typing to come.
  std::size_t Cursor(Terminal& t, const Frame& frame, bool drew) const {
    std::size_t bytes = 0;
    if (drew && t.cursorVisible) {
      bytes += 6;
      t.cursorVisible = false;
    }
    if (!frame.cursorShown) {
      if (t.cursorVisible) bytes += 6;
      t.cursorVisible = false;
      return bytes;
    }
    const int column = std::min(frame.cursorColumn, kColumns);
    bytes += MoveBytes(t.row, t.column, frame.cursorRow, column);
    t.row = frame.cursorRow;
    t.column = column;
    if (t.shape != frame.cursorShape) bytes += 5;
    t.shape = frame.cursorShape;
    if (!last_ || !last_->cursorShown || last_->cursorRow != frame.cursorRow) {
      const Cell& under = frame.at(frame.cursorRow, column);
      if (!Blank(under)) {
        bytes += SgrBytes(mode_, t.pen, under.attribute);
        t.pen = under.attribute;
      }
    }
    if (!t.cursorVisible) bytes += 6;
    t.cursorVisible = true;
    return bytes;
  }

  ColorMode mode_;
  Terminal terminal_;
  std::optional<Frame> last_;
};

// The plain count for a screen drawn from scratch: the glyph bytes of the non-blank cells, a
// colour change at each change of attribute between them, one cursor move per run of non-blank
// cells, and a colour change of the background and an erase to the end of the line for each
// row's blank tail. It has no clear of the whole screen, and takes the blanks between the runs
// as already there for nothing.
std::size_t PlainCount(const Frame& frame, ColorMode mode) {
  std::size_t bytes = 6;  // the cursor hidden while drawing
  std::optional<std::uint8_t> pen;
  int row = 0, column = 0;
  for (int r = 1; r <= kRows; ++r) {
    int last = kColumns;
    while (last >= 1 && Blank(frame.at(r, last))) --last;
    for (int c = 1; c <= last; ++c) {
      const Cell& cell = frame.at(r, c);
      if (Blank(cell)) continue;
      if (c == 1 || Blank(frame.at(r, c - 1))) bytes += MoveBytes(row, column, r, c);
      bytes += SgrBytes(mode, pen, cell.attribute) + GlyphBytes(cell);
      pen = cell.attribute;
      row = r;
      column = c + 1;
    }
    if (last < kColumns) {
      if (last == 0) bytes += MoveBytes(row, column, r, 1);
      const std::uint8_t tail = frame.at(r, last + 1).attribute;
      const std::uint8_t withTail = static_cast<std::uint8_t>((pen.value_or(tail) & 0x8F) | (tail & 0x70));
      bytes += SgrBytes(mode, pen, withTail) + 3;
      pen = withTail;
      row = r;
      column = last + 1;
    }
  }
  if (frame.cursorShown) bytes += MoveBytes(row, column, frame.cursorRow, std::min(frame.cursorColumn, kColumns)) + 5 + 6;
  return bytes;
}

// Every cell from scratch: a full position, a full colour and the glyph; then the cursor.
std::size_t Naive(const Frame& frame, ColorMode mode) {
  std::size_t bytes = 6;  // the cursor hidden while drawing
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      bytes += 4 + Digits(r) + Digits(c) + SgrBytes(mode, std::nullopt, frame.at(r, c).attribute) +
               GlyphBytes(frame.at(r, c));
  if (frame.cursorShown) bytes += 4 + Digits(frame.cursorRow) + Digits(std::min(frame.cursorColumn, kColumns)) + 5 + 6;
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// The program, run in-process through the real renderer.

class RecordingSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override { written += bytes; }
  std::string written;
};

struct Presented {
  Frame frame;
  int scrollsBefore = 0;
};

class TeeDisplay final : public console::Display {
 public:
  explicit TeeDisplay(platform::Renderer& renderer) : renderer_(renderer) {}
  void Present(const Frame& frame) override {
    renderer_.Present(frame);
    frames.push_back({frame, scrolls_});
    scrolls_ = 0;
  }
  void NoteScroll() override {
    ++scrolls_;
    renderer_.NoteScroll();
  }
  void Bell() override { renderer_.Bell(); }
  std::vector<Presented> frames;

 private:
  platform::Renderer& renderer_;
  int scrolls_ = 0;
};

// Keys with labels between them: a label names the wait at which the program then stands.
struct Label {
  std::string name;
  bool screen = false;  // a screen's first draw, measured on a fresh terminal as well
};

struct Wait {
  std::size_t frames;  // presented so far
  std::size_t bytes;   // written so far
  Label label;
};

class LabelledKeys final : public console::KeySource {
 public:
  LabelledKeys(const TeeDisplay& display, const RecordingSink& sink) : display_(display), sink_(sink) {}
  LabelledKeys& Type(std::string_view text) {
    for (const char c : text) script_.emplace_back(Key::Char(static_cast<std::uint8_t>(c)));
    return *this;
  }
  LabelledKeys& Then(std::string name) {
    script_.emplace_back(Label{std::move(name), false});
    return *this;
  }
  LabelledKeys& ThenScreen(std::string name) {
    script_.emplace_back(Label{std::move(name), true});
    return *this;
  }
  Key WaitKey() override {
    Wait wait{display_.frames.size(), sink_.written.size(), {}};
    while (!script_.empty() && std::holds_alternative<Label>(script_.front())) {
      wait.label = std::get<Label>(script_.front());
      script_.pop_front();
    }
    waits.push_back(wait);
    if (script_.empty()) return Key::CtrlBreak();
    const Key key = std::get<Key>(script_.front());
    script_.pop_front();
    return key;
  }
  std::optional<Key> PollKey() override { return std::nullopt; }
  std::vector<Wait> waits;

 private:
  const TeeDisplay& display_;
  const RecordingSink& sink_;
  std::deque<std::variant<Key, Label>> script_;
};

struct Figures {
  std::string name;
  std::size_t written, naive, shortest;
  std::optional<std::size_t> freshWritten, freshShortest, plainCount;  // a screen's draw on a fresh terminal
};

std::size_t FreshDraw(const Frame& frame, ColorMode mode) {
  RecordingSink sink;
  platform::Renderer renderer(sink, mode);
  renderer.Present(frame);
  return sink.written.size();
}

std::vector<Figures> Measure(ColorMode mode) {
  RecordingSink sink;
  platform::Renderer renderer(sink, mode);
  TeeDisplay display(renderer);
  LabelledKeys keys(display, sink);
  keys.ThenScreen("title screen").Type("\r").ThenScreen("main menu").Type("1").Then("one typed character");
  keys.Type("\r").ThenScreen("printed-copy question").Type("N\r").ThenScreen("markup on cost form");
  keys.Type("A\r1\r1\rN\r");
  keys.Type("2\rN\r").ThenScreen("markup on selling price form").Type("A\r10\r20\rN\r");
  keys.Type("3\rN\r").ThenScreen("determine present markup form").Type("A\r10\r20\rN\r");
  keys.Type("4\rN\r").ThenScreen("markdown form").Type("A\r10\r20\r5\rN\r");
  keys.Type("6\r").ThenScreen("main menu help page").Type("\r");
  // "Redo from start" again and again at the menu until its lines reach the bottom and scroll.
  for (int i = 0; i < 14; ++i) keys.Type("1,2\r").Then("scroll?");
  keys.Type("5\r");
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  console::RunProgram(console, pricing::Run);
  // The program's end: its last frame, then the terminal given back.
  const std::size_t beforeRestore = sink.written.size();
  renderer.Restore();
  const std::size_t restore = sink.written.size() - beforeRestore;
  keys.waits.push_back({display.frames.size(), sink.written.size(), {"full quit", false}});

  // The careful encoder follows the whole run frame by frame, so that it always knows what the
  // terminal shows, and its cost is added up between the same waits.
  Shortest shortest(mode);
  std::vector<std::size_t> shortestSoFar{0};
  std::size_t total = 0;
  for (const Presented& p : display.frames) {
    total += shortest.Draw(p.frame, p.scrollsBefore);
    shortestSoFar.push_back(total);
  }

  std::vector<Figures> figures;
  bool scrollSeen = false;
  for (std::size_t w = 0; w < keys.waits.size(); ++w) {
    const Wait& wait = keys.waits[w];
    if (wait.label.name.empty()) continue;
    const std::size_t fromFrame = w == 0 ? 0 : keys.waits[w - 1].frames;
    const std::size_t fromBytes = w == 0 ? 0 : keys.waits[w - 1].bytes;
    int scrolls = 0;
    for (std::size_t f = fromFrame; f < wait.frames; ++f) scrolls += display.frames[f].scrollsBefore;
    std::string name = wait.label.name;
    if (name == "scroll?") {
      if (scrollSeen || scrolls == 0) continue;
      scrollSeen = true;
      name = "one scroll (\"Redo from start\" at the bottom)";
    }
    const Frame& frame = display.frames[wait.frames - 1].frame;
    Figures f{name, wait.bytes - fromBytes, Naive(frame, mode),
              shortestSoFar[wait.frames] - shortestSoFar[fromFrame], {}, {}, {}};
    if (name == "full quit") f.shortest += restore, f.naive += restore;
    if (wait.label.screen) {
      f.freshWritten = FreshDraw(frame, mode);
      f.freshShortest = Shortest(mode).Draw(frame, 0);
      f.plainCount = PlainCount(frame, mode);
    }
    figures.push_back(f);
  }
  return figures;
}

void Print(ColorMode mode, const char* name) {
  std::printf("%s colours (bytes)\n", name);
  std::printf("  %-46s %8s %8s %8s %9s %9s | %8s %8s %9s %8s %7s\n", "", "written", "naive", "shortest", "/shortest",
              "naive/wr", "fresh", "shortest", "/shortest", "plain", "/plain");
  for (const Figures& f : Measure(mode)) {
    const auto ratio = [](std::size_t a, std::size_t b) { return b == 0 ? 0.0 : static_cast<double>(a) / b; };
    std::printf("  %-46s %8zu %8zu %8zu %9.3f %9.1f", f.name.c_str(), f.written, f.naive, f.shortest,
                ratio(f.written, f.shortest), ratio(f.naive, f.written));
    if (f.freshWritten)
      std::printf(" | %8zu %8zu %9.3f %8zu %7.3f", *f.freshWritten, *f.freshShortest,
                  ratio(*f.freshWritten, *f.freshShortest), *f.plainCount, ratio(*f.freshWritten, *f.plainCount));
    std::printf("\n");
  }
}

}  // namespace

int main() {
  Print(ColorMode::Ansi16, "16 ANSI");
  Print(ColorMode::Truecolor, "24-bit");
  std::printf("written: this program's bytes in the run (the screen drawn over the one before it); naive: the\n"
              "screen repainted cell by cell; shortest: the careful encoder; fresh: the screen drawn by the\n"
              "program on a fresh terminal, against the careful encoder's draw on a fresh terminal; plain:\n"
              "the count of glyphs, colour changes, one move per run and an erase per blank tail.\n");
  return 0;
}
