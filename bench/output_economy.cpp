// Bytes the program writes to the terminal, through the real renderer, for each screen and for
// the everyday small changes, with REP on and off, against yardsticks computed from the same
// frames in the same run:
//
//   naive     every cell drawn from scratch: a cursor position, a full colour and the glyph
//             for each of the 2000 cells (and the same cursor handling as the program);
//   shortest  the shortest encoding with the renderer's own costs (a cursor move, a colour
//             change, a run of one glyph, with REP where the terminal has it, an erase): the
//             frame over what the terminal shows, after the terminal's own scroll of the text
//             window, or on a screen cleared in its commonest blank colour, each searched over
//             the whole frame (every way a row can end is carried into the next row), with the
//             same cursor handling as the program;
//   ncurses   ncurses (TERM=xterm-256color, its 16 colours) painting the screen of every wait
//             in an 80x25 pseudo-terminal, one refresh each; its start (smcup, clear) apart,
//             its end (endwin) with the quit;
//   plain     for a screen's first draw on a fresh terminal: the glyphs, a colour change at
//             each change of attribute, one move per run of non-blank cells and an erase per
//             blank tail (on a terminal without back-colour erase, the tail written).
//
// Each for both colour modes with REP on and off, and for the 16 colours on a terminal without
// back-colour erase (GNU screen, TERM=screen), where blanks are written rather than erased.
//
// A screen's first draw is measured twice: as the program draws it over the screen before, and
// on a fresh terminal. Asserts nothing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <unistd.h>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "curses/frames_file.hpp"
#include "platform/cp437.hpp"
#include "platform/output/frame_writer.hpp"
#include "platform/output/renderer.hpp"
#include "platform/output/screen_damage.hpp"
#include "pricing/flow.hpp"
#include "support/cp437_character.hpp"
#include "support/doubles.hpp"
#include "support/pty_session.hpp"

namespace {

using console::Cell;
using console::Frame;
using console::Key;
using console::kColumns;
using console::kRows;
using console::kTextWindowBottom;
using platform::ColorMode;
using platform::FramePlan;
using platform::ScreenPos;
using platform::WriterSettings;

// ---------------------------------------------------------------------------------------------
// The yardsticks.

std::size_t GlyphBytes(const Cell& cell) { return platform::Cp437Glyph(cell.character).size(); }
constexpr std::size_t kCursorToggle = platform::sequences::kHideCursor.size();
ScreenPos WaitingAt(const Frame& frame) { return {frame.cursorRow, std::min(frame.cursorColumn, kColumns)}; }

std::size_t Digits(int n) { return std::to_string(n).size(); }

// Every cell from scratch: a full position (CSI row ; column H), a full colour and the glyph;
// then the cursor.
std::size_t Naive(const Frame& frame, ColorMode mode) {
  std::size_t bytes = kCursorToggle;  // the cursor hidden while drawing
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      bytes += 4 + Digits(r) + Digits(c) + platform::PenCost(mode, std::nullopt, frame.at(r, c).attribute) +
               GlyphBytes(frame.at(r, c));
  if (frame.cursorShown)
    bytes += 4 + Digits(frame.cursorRow) + Digits(std::min(frame.cursorColumn, kColumns)) +
             platform::sequences::CursorShape(platform::CursorStyle::Decscusr, frame.cursorShape).size() + kCursorToggle;
  return bytes;
}

// The plain count for a screen drawn from scratch (see above). It has no clear of the whole
// screen, and takes the blanks between the runs as already there for nothing.
std::size_t PlainCount(const Frame& frame, ColorMode mode, bool backgroundErase) {
  std::size_t bytes = kCursorToggle;
  std::optional<std::uint8_t> pen;
  ScreenPos at;
  for (int r = 1; r <= kRows; ++r) {
    int last = kColumns;
    while (last >= 1 && platform::IsBlank(frame.at(r, last))) --last;
    for (int c = 1; c <= last; ++c) {
      const Cell& cell = frame.at(r, c);
      if (platform::IsBlank(cell)) continue;
      if (c == 1 || platform::IsBlank(frame.at(r, c - 1))) bytes += platform::MoveCost(at, {r, c});
      bytes += platform::PenCost(mode, pen, cell.attribute) + GlyphBytes(cell);
      pen = cell.attribute;
      at = {r, c + 1};
    }
    if (last < kColumns && !backgroundErase) {  // the blank tail written
      if (last == 0) bytes += platform::MoveCost(at, {r, 1});
      for (int c = last + 1; c <= kColumns; ++c) {
        bytes += platform::PenCost(mode, pen, frame.at(r, c).attribute) + 1;
        pen = frame.at(r, c).attribute;
      }
      at = {r, kColumns + 1};
    } else if (last < kColumns) {
      if (last == 0) bytes += platform::MoveCost(at, {r, 1});
      const std::uint8_t tail = frame.at(r, last + 1).attribute;
      const auto withTail = static_cast<std::uint8_t>((pen.value_or(tail) & 0x8F) | (tail & 0x70));
      bytes += platform::PenCost(mode, pen, withTail) + 3;  // EL
      pen = withTail;
      at = {r, last + 1};
    }
  }
  if (frame.cursorShown)
    bytes += platform::MoveCost(at, WaitingAt(frame)) +
             platform::sequences::CursorShape(platform::CursorStyle::Decscusr, frame.cursorShape).size() + kCursorToggle;
  return bytes;
}

// The shortest encoding, following the run frame by frame so that it always knows what the
// terminal shows.
class Shortest {
 public:
  explicit Shortest(WriterSettings settings) : settings_(settings) {}

  std::size_t Draw(const Frame& frame, int scrolls) {
    const std::optional<std::uint8_t> blank = platform::CommonestBlank(frame);
    std::vector<FramePlan> starts;
    if (!last_) {
      FramePlan first;
      first.fromScratch = true;
      first.start = blank && settings_.backgroundErase ? FramePlan::Start::Cleared : FramePlan::Start::Reset;
      first.blank = blank.value_or(0);
      starts.push_back(first);
    } else {
      starts.emplace_back();
      if (scrolls > 0 && scrolls < kTextWindowBottom) {
        starts.emplace_back();
        starts.back().start = FramePlan::Start::Scrolled;
        starts.back().scrolls = scrolls;
      }
      if (blank && settings_.backgroundErase) {
        starts.emplace_back();
        starts.back().start = FramePlan::Start::Cleared;
        starts.back().blank = *blank;
      }
    }
    std::size_t best = SIZE_MAX;
    Outcome chosen;
    for (const FramePlan& start : starts) {
      const platform::Started started =
          platform::AfterStart(start, last_ ? known_ : platform::KnownTerminal{}, modes_, settings_);
      const platform::Damage damage(started.known, frame);
      std::vector<platform::RowStart> states{{{started.known.cursor, started.known.pen}, started.bytes}};
      for (int row = 1; row <= kRows; ++row) {
        if (!damage.RowDamaged(row)) continue;
        states = platform::RowEndings(damage, frame, row, states, settings_);
        // The cheapest few ways on: a move or a colour change costs at most some tens of bytes.
        std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) { return a.cost < b.cost; });
        if (states.size() > 24) states.resize(24);
      }
      const bool drew = start.start != FramePlan::Start::AsShown || !damage.empty();
      const bool hide = drew && !OnTheWay(start, damage, started.known.cursor, frame);
      for (const platform::RowStart& state : states) {
        Outcome outcome{state.state, started.modes, cursorVisible_, shape_};
        const std::size_t total = state.cost + Cursor(outcome, frame, hide);
        if (total < best) {
          best = total;
          chosen = outcome;
        }
      }
    }
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column) known_.at(row, column) = {frame.at(row, column), true};
    known_.cursor = chosen.state.cursor;
    known_.pen = chosen.state.pen;
    modes_ = chosen.modes;
    cursorVisible_ = chosen.cursorVisible;
    shape_ = chosen.shape;
    last_ = frame;
    return best;
  }

 private:
  struct Outcome {
    platform::PenAndCursor state;
    platform::TerminalModes modes;
    bool cursorVisible = true;
    std::optional<console::CursorShape> shape;
  };

  // As the program keeps the cursor shown: only the cursor's row changes, between its place and
  // where it waits.
  static bool OnTheWay(const FramePlan& start, const platform::Damage& damage, ScreenPos from, const Frame& frame) {
    if (start.start != FramePlan::Start::AsShown || !frame.cursorShown || !from.known()) return false;
    const ScreenPos wait = WaitingAt(frame);
    if (from.row != wait.row) return false;
    for (int row = 1; row <= kRows; ++row)
      if (row != wait.row && damage.RowDamaged(row)) return false;
    const int left = std::min(std::min(from.column, kColumns), wait.column);
    const int right = std::max(std::min(from.column, kColumns), wait.column);
    return damage.First(wait.row) == 0 || (damage.First(wait.row) >= left && damage.Last(wait.row) <= right);
  }

  // Hiding the cursor before drawing, and placing, shaping and showing it after. As the
  // program does, a new input sets the pen to its prompt's colours, for the typing to come.
  std::size_t Cursor(Outcome& o, const Frame& frame, bool hide) const {
    std::size_t bytes = 0;
    if (hide && o.cursorVisible) {
      bytes += kCursorToggle;
      o.cursorVisible = false;
    }
    if (!frame.cursorShown) {
      if (o.cursorVisible) bytes += kCursorToggle;
      o.cursorVisible = false;
      return bytes;
    }
    const ScreenPos at = WaitingAt(frame);
    bytes += platform::MoveCost(o.state.cursor, at);
    o.state.cursor = at;
    if (o.shape != frame.cursorShape)
      bytes += platform::sequences::CursorShape(platform::CursorStyle::Decscusr, frame.cursorShape).size();
    o.shape = frame.cursorShape;
    if (!last_ || !last_->cursorShown || last_->cursorRow != frame.cursorRow) {
      const Cell& under = frame.at(at.row, at.column);
      if (!platform::IsBlank(under)) {
        bytes += platform::PenCost(settings_.mode, o.state.pen, under.attribute);
        o.state.pen = under.attribute;
      }
    }
    if (!o.cursorVisible) bytes += kCursorToggle;
    o.cursorVisible = true;
    return bytes;
  }

  WriterSettings settings_;
  platform::KnownTerminal known_;
  platform::TerminalModes modes_;
  bool cursorVisible_ = true;
  std::optional<console::CursorShape> shape_;
  std::optional<Frame> last_;
};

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

// One run of the program through the whole script.
struct ProgramRun {
  std::vector<Presented> frames;
  std::vector<Wait> waits;  // the last: the end, after the terminal was given back
  std::size_t restoreBytes = 0;
};

ProgramRun RunProgram(const WriterSettings& settings) {
  RecordingSink sink;
  platform::Renderer renderer(sink, settings.mode);
  renderer.SetRepeat(settings.repeat);
  renderer.SetBackgroundErase(settings.backgroundErase);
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
  keys.waits.push_back({display.frames.size(), sink.written.size(), {"full quit", false}});
  return {display.frames, keys.waits, sink.written.size() - beforeRestore};
}

// ---------------------------------------------------------------------------------------------
// ncurses painting the screen of each wait.

struct CursesRun {
  bool ran = false;
  std::size_t startBytes = 0, endBytes = 0;
  std::vector<std::size_t> frameBytes;  // one for each painted frame
  int wrongFrames = 0;                  // frames the terminal did not then show cell for cell
};

bench_frames::Frame ForCurses(const Frame& frame) {
  bench_frames::Frame out;
  for (std::size_t i = 0; i < frame.cells.size(); ++i)
    out.cells[i] = {static_cast<std::uint32_t>(testing_support::Cp437Character(frame.cells[i].character)), frame.cells[i].attribute};
  out.cursorRow = frame.cursorRow;
  out.cursorColumn = frame.cursorColumn;
  out.cursorShown = frame.cursorShown ? 1 : 0;
  return out;
}

bool Shows(const testing_support::VtermScreen& screen, const Frame& frame) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& want = frame.at(r, c);
      const auto got = screen.at(r, c);
      const std::uint8_t character = platform::IsBlank(want) ? ' ' : want.character;
      if (got.cp437 != character || got.attribute() != want.attribute) return false;
    }
  return true;
}

CursesRun PaintWithCurses(const std::vector<Frame>& frames, const std::string& term) {
  CursesRun run;
#ifdef CURSES_SCREENS
  std::vector<bench_frames::Frame> file;
  for (const Frame& frame : frames) file.push_back(ForCurses(frame));
  char path[] = "/tmp/tally-frames-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return run;
  ::close(fd);
  if (!bench_frames::Write(path, file)) return run;
  testing_support::PtyOptions options;
  options.binary = CURSES_SCREENS;
  options.environment = {std::string("TALLY_FRAMES=") + path, "TALLY_MARKS=1", "LANG=C.UTF-8", "TERM=" + term};
  options.defaultColorErase = term.starts_with("screen");
  testing_support::PtySession session(options);
  const auto status = session.WaitForExit(std::chrono::seconds(120));
  ::unlink(path);
  if (!status || !status->exited || status->code != 0) return run;
  // The output cut at the marks: the start, a piece for each frame, the end.
  const std::string& output = session.output();
  constexpr std::string_view kMark = "\x1b]5379;";
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t at; (at = output.find(kMark, from)) != std::string::npos;) {
    pieces.emplace_back(output.data() + from, at - from);
    from = output.find('\x07', at) + 1;
  }
  if (pieces.size() != frames.size() + 2) return run;
  run.ran = true;
  run.startBytes = pieces.front().size();
  run.endBytes = pieces.back().size();
  testing_support::VtermScreen screen;
  if (options.defaultColorErase) screen.FillErasedWithDefaultColors();
  screen.Feed(pieces.front());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    run.frameBytes.push_back(pieces[i + 1].size());
    screen.Feed(pieces[i + 1]);
    if (!Shows(screen, frames[i])) ++run.wrongFrames;
  }
#else
  (void)frames;
  (void)term;
#endif
  return run;
}

// ---------------------------------------------------------------------------------------------
// The figures.

struct Figures {
  std::string name;
  std::size_t written = 0, naive = 0, shortest = 0;
  std::optional<std::size_t> curses;
  std::optional<std::size_t> freshWritten, freshShortest, plainCount;  // a screen's draw on a fresh terminal
};

std::size_t FreshDraw(const Frame& frame, const WriterSettings& settings) {
  RecordingSink sink;
  platform::Renderer renderer(sink, settings.mode);
  renderer.SetRepeat(settings.repeat);
  renderer.SetBackgroundErase(settings.backgroundErase);
  renderer.Present(frame);
  return sink.written.size();
}

std::vector<Figures> Measure(const WriterSettings& settings, const CursesRun& curses) {
  const ProgramRun run = RunProgram(settings);
  // The shortest encoding follows the whole run frame by frame, and its cost is added up
  // between the same waits.
  Shortest shortest(settings);
  std::vector<std::size_t> shortestSoFar{0};
  std::size_t total = 0;
  for (const Presented& p : run.frames) {
    total += shortest.Draw(p.frame, p.scrollsBefore);
    shortestSoFar.push_back(total);
  }

  std::vector<Figures> figures;
  Figures all;
  all.name = "all " + std::to_string(run.waits.size()) + " transitions, the quit included";
  bool scrollSeen = false;
  for (std::size_t w = 0; w < run.waits.size(); ++w) {
    const Wait& wait = run.waits[w];
    const std::size_t fromFrame = w == 0 ? 0 : run.waits[w - 1].frames;
    const std::size_t fromBytes = w == 0 ? 0 : run.waits[w - 1].bytes;
    const Frame& frame = run.frames[wait.frames - 1].frame;
    Figures f;
    f.name = wait.label.name;
    f.written = wait.bytes - fromBytes;
    f.naive = Naive(frame, settings.mode);
    f.shortest = shortestSoFar[wait.frames] - shortestSoFar[fromFrame];
    const bool quit = w + 1 == run.waits.size();
    if (quit) f.shortest += run.restoreBytes, f.naive += run.restoreBytes;
    if (curses.ran && w < curses.frameBytes.size()) f.curses = curses.frameBytes[w] + (quit ? curses.endBytes : 0);
    all.written += f.written;
    all.naive += f.naive;
    all.shortest += f.shortest;
    if (f.curses) all.curses = all.curses.value_or(0) + *f.curses;

    int scrolls = 0;
    for (std::size_t i = fromFrame; i < wait.frames; ++i) scrolls += run.frames[i].scrollsBefore;
    if (f.name.empty()) continue;
    if (f.name == "scroll?") {
      if (scrollSeen || scrolls == 0) continue;
      scrollSeen = true;
      f.name = "one scroll (\"Redo from start\" at the bottom)";
    }
    if (wait.label.screen) {
      f.freshWritten = FreshDraw(frame, settings);
      f.freshShortest = Shortest(settings).Draw(frame, 0);
      f.plainCount = PlainCount(frame, settings.mode, settings.backgroundErase);
    }
    figures.push_back(f);
  }
  figures.push_back(all);
  return figures;
}

double Ratio(std::size_t a, std::size_t b) { return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b); }

void Print(const WriterSettings& settings, const CursesRun& curses) {
  std::printf("%s colours, REP %s%s (bytes)\n", settings.mode == ColorMode::Ansi16 ? "16 ANSI" : "24-bit",
              settings.repeat ? "on" : "off",
              settings.backgroundErase ? "" : ", no back-colour erase (TERM=screen: blanks written, not erased)");
  std::printf("  %-46s %8s %8s %8s %9s %9s %8s %8s | %8s %8s %9s %8s %7s\n", "", "written", "naive", "shortest",
              "/shortest", "naive/wr", "ncurses", "/ncurses", "fresh", "shortest", "/shortest", "plain", "/plain");
  for (const Figures& f : Measure(settings, curses)) {
    std::printf("  %-46s %8zu %8zu %8zu %9.3f %9.1f", f.name.c_str(), f.written, f.naive, f.shortest,
                Ratio(f.written, f.shortest), Ratio(f.naive, f.written));
    if (f.curses) {
      std::printf(" %8zu %8.3f", *f.curses, Ratio(f.written, *f.curses));
    } else {
      std::printf(" %8s %8s", "-", "-");
    }
    if (f.freshWritten)
      std::printf(" | %8zu %8zu %9.3f %8zu %7.3f", *f.freshWritten, *f.freshShortest,
                  Ratio(*f.freshWritten, *f.freshShortest), *f.plainCount, Ratio(*f.freshWritten, *f.plainCount));
    std::printf("\n");
  }
}

}  // namespace

int main() {
  // The frames at each wait, painted by ncurses once for all four settings (they are the same).
  const ProgramRun run = RunProgram({});
  std::vector<Frame> waited;
  for (const Wait& wait : run.waits) waited.push_back(run.frames[wait.frames - 1].frame);
  const CursesRun curses = PaintWithCurses(waited, "xterm-256color");
  const CursesRun cursesScreen = PaintWithCurses(waited, "screen-256color");
  for (const auto& [term, run] : {std::pair{"xterm-256color", &curses}, std::pair{"screen-256color", &cursesScreen}}) {
    if (run->ran) {
      std::printf("ncurses, TERM=%s: %zu frames painted, %d of them not shown cell for cell; its start %zu bytes, its "
                  "end %zu\n",
                  term, run->frameBytes.size(), run->wrongFrames, run->startBytes, run->endBytes);
    } else {
      std::printf("ncurses, TERM=%s: the comparison did not run (bench_curses_screens not built or failed)\n", term);
    }
  }
  std::printf("\n");
  for (const ColorMode mode : {ColorMode::Ansi16, ColorMode::Truecolor})
    for (const bool repeat : {false, true}) Print({mode, repeat}, curses);
  // A terminal without back-colour erase (GNU screen; ncurses then told TERM=screen-256color, for the bright colours).
  for (const bool repeat : {false, true}) Print({ColorMode::Ansi16, repeat, false}, cursesScreen);
  std::printf("written: this program's bytes in the run (the screen drawn over the one before it); naive: the\n"
              "screen repainted cell by cell; shortest: the shortest encoding with the renderer's costs;\n"
              "ncurses: ncurses painting the same screens (16 colours) in the same run; fresh: the screen drawn\n"
              "by the program on a fresh terminal, against the shortest on a fresh terminal; plain: the count\n"
              "of glyphs, colour changes, one move per run and an erase per blank tail (written without\n"
              "back-colour erase).\n");
  return 0;
}
