// The frame writer's plans: what a plan is reckoned to cost is what it sends, and the plan
// takes the shortest of the ways it knows.
#include "platform/output/frame_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/vterm_screen.hpp"

namespace {

using console::Cell;
using console::Frame;
using platform::ColorMode;
using platform::FramePlan;
using platform::FrameRequest;
using platform::KnownTerminal;
using platform::TerminalModes;

void Put(Frame& frame, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (const char c : text) frame.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

// Screens of the kinds the program draws: text on blank, boxes of rules, a blue page.
Frame Boxes(std::uint8_t blank, int shift) {
  Frame frame;
  for (Cell& cell : frame.cells) cell = Cell{' ', blank};
  for (int row = 2 + shift; row <= 20; row += 3) {
    frame.at(row, 2) = Cell{0xC9, 0x0E};
    for (int column = 3; column < 79; ++column) frame.at(row, column) = Cell{0xCD, 0x0E};
    frame.at(row, 79) = Cell{0xBB, 0x0E};
    Put(frame, row + 1, 4 + shift, "MARKUP ON COST          $$###,###.##", 0x0F);
  }
  Put(frame, 25, 1, "  QUICK SELECT     F1=[1]    F2=[2]    F3=[3]    F4=[4]    F5=[5]    F6=[HELP]  ", 0x4F);
  frame.cursorShown = true;
  frame.cursorRow = 3;
  frame.cursorColumn = 2;
  return frame;
}

// Plans the frame over `known`, writes it, and checks that the plan's figure is what went out.
std::string WriteChecked(KnownTerminal& known, TerminalModes& modes, const Frame& frame, FrameRequest request) {
  request.modes = modes;
  request.wait = platform::ScreenPos{frame.cursorRow, frame.cursorColumn};
  const FramePlan plan = platform::PlanFrame(known, frame, request);
  std::string out;
  platform::WriteFrame(plan, frame, request.settings, out, known, modes);
  EXPECT_EQ(plan.bytes, out.size());
  return out;
}

TEST(FrameWriterTest, APlanCostsWhatItSends) {
  for (const ColorMode mode : {ColorMode::Ansi16, ColorMode::Truecolor})
    for (const bool repeat : {false, true})
      for (const bool larger : {false, true}) {
        SCOPED_TRACE(std::to_string(int(mode)) + (repeat ? " repeat" : "") + (larger ? " larger" : ""));
        KnownTerminal known;
        TerminalModes modes{.regionSet = false, .largerTerminal = larger};
        FrameRequest request;
        request.settings = {mode, repeat};
        request.fromScratch = true;
        WriteChecked(known, modes, Boxes(0x07, 0), request);
        request.fromScratch = false;
        WriteChecked(known, modes, Boxes(0x07, 1), request);  // much of it moved
        WriteChecked(known, modes, Boxes(0x1F, 1), request);  // a new colour
        request.scrolls = 1;
        WriteChecked(known, modes, Boxes(0x1F, 0), request);  // scrolled
        request.scrolls = 0;
        Frame typed = Boxes(0x1F, 0);
        typed.at(3, 2) = Cell{'7', 0x1F};
        typed.cursorColumn = 3;
        WriteChecked(known, modes, typed, request);
      }
}

// Exact plans for one row's change from a known place, pen 0x07.
TEST(FrameWriterTest, ShortestWayForOneRow) {
  const struct {
    const char* name;
    std::string_view before, after;  // row 5 from column 1
    int cursorColumn;                // where the cursor stands on row 5 before
    bool repeat;
    std::string_view bytes;
  } cases[] = {
      {"the unchanged cells between written again", "abcdefgh", "abcdXfgh", 2, false, "bcdX"},
      {"a move over cells that are many", "abcdefghijklmnop", "abcdefghijklmnoX", 2, false, "\x1b[16GX"},
      {"blanks erased and skipped", "x##############################y", "x                              Y", 1,
       false, "x\x1b[30X\x1b[32GY"},
      {"blanks as a space and REP", "x##############################y", "x                              Y", 1,
       true, "x \x1b[29bY"},
      {"a blank tail erased", "abc#####################", "abc", 4, false, "\x1b[21X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text all around, so that no clear of the screen can pay.
    Frame before;
    for (Cell& cell : before.cells) cell = Cell{'z', 0x07};
    Put(before, 5, 1, std::string(80, ' '), 0x07);
    Frame after = before;
    Put(before, 5, 1, c.before, 0x07);
    Put(after, 5, 1, c.after, 0x07);
    KnownTerminal known;
    for (int row = 1; row <= console::kRows; ++row)
      for (int column = 1; column <= console::kColumns; ++column) known.at(row, column) = {before.at(row, column), true};
    known.cursor = {5, c.cursorColumn};
    known.pen = 0x07;
    TerminalModes modes;
    FrameRequest request;
    request.settings = {ColorMode::Ansi16, c.repeat};
    const FramePlan plan = platform::PlanFrame(known, after, request);
    std::string out;
    platform::WriteFrame(plan, after, request.settings, out, known, modes);
    EXPECT_EQ(out, c.bytes);
    testing_support::VtermScreen terminal;
    terminal.Feed("\x1b[5;1H" + std::string(c.before) + "\x1b[5;" + std::to_string(c.cursorColumn) + "H");
    terminal.Feed(out);
    EXPECT_EQ(terminal.Text(5, 1, static_cast<int>(c.before.size())),
              std::string(c.after) + std::string(c.before.size() - c.after.size(), ' '));
  }
}

}  // namespace

// The planner reckons runs, erases and moves by sums; they are what the sequences send, for every glyph,
// length and place, and the form chosen is the shortest there is.
TEST(FrameWriterTest, RunCostsAreWhatTheRunsSend) {
  using platform::sequences::RunForm;
  for (int character = 0; character < 256; ++character)
    for (int count = 1; count <= console::kColumns; ++count)
      for (const int last : {count, console::kColumns - 1, console::kColumns})
        for (const bool repeat : {false, true}) {
          const auto c = static_cast<std::uint8_t>(character);
          const platform::RunChoice choice = platform::BestRun(c, count, last, repeat);
          std::string sent;
          platform::sequences::Glyphs(sent, c, count, choice.form);
          ASSERT_EQ(choice.bytes, sent.size()) << character << " x" << count << " to " << last;
          if (!repeat) continue;
          const RunForm allowed = last == console::kColumns - 1 ? RunForm::RepeatThenGlyph : RunForm::Repeat;
          std::string other;
          platform::sequences::Glyphs(other, c, count, choice.form == RunForm::Glyphs ? allowed : RunForm::Glyphs);
          ASSERT_LE(choice.bytes, other.size()) << character << " x" << count << " to " << last;
        }
  using K = platform::MoveStep::Kind;
  for (const K kind : {K::None, K::Cup, K::Vpa, K::Down, K::Up, K::CrLf, K::Cha, K::Right, K::Left, K::Cr})
    for (int n = 0; n <= 120; ++n)
      for (int m = 0; m <= 120; m += (kind == K::Cup ? 1 : 121)) {
        std::string sent;
        platform::AppendStep(sent, platform::MoveStep{kind, n, m});
        ASSERT_EQ(platform::StepBytes(platform::MoveStep{kind, n, m}), sent.size()) << int(kind) << " " << n << ";" << m;
      }
  // Every move the screen has, from anywhere (past the edge and not known included).
  for (int fromRow = 0; fromRow <= console::kRows; ++fromRow)
    for (int fromColumn = 0; fromColumn <= console::kColumns + 1; ++fromColumn)
      for (int row = 1; row <= console::kRows; ++row)
        for (int column = 1; column <= console::kColumns; ++column) {
          const platform::ScreenPos from{fromRow, fromColumn}, to{row, column};
          const std::size_t sent = platform::CountOf([&](auto& out) { platform::AppendMove(out, platform::BestMove(from, to)); });
          if (platform::MoveCost(from, to) != sent)
            FAIL() << "from " << fromRow << "," << fromColumn << " to " << row << "," << column;
        }
  for (int count = 1; count <= 1000; ++count) {
    std::string erase;
    platform::sequences::Erase(erase, count);
    ASSERT_EQ(platform::EraseCost(count), erase.size()) << count;
  }
}

// The cleared screen is still found where a few bytes of changes cost more than a clear: the
// last glyph of a blank screen, far from the cursor on its row, goes with one clear.
TEST(FrameWriterTest, ScreenLeftBlankIsOneClearHoweverLittleChanged) {
  for (const bool repeat : {false, true}) {
    Frame shown;
    shown.at(5, 70) = Cell{'x', 0x07};
    KnownTerminal known;
    TerminalModes modes;
    FrameRequest request;
    request.settings = {ColorMode::Ansi16, repeat};
    request.fromScratch = true;
    shown.cursorShown = true;
    shown.cursorRow = 5;
    shown.cursorColumn = 1;
    WriteChecked(known, modes, shown, request);
    known.cursor = {5, 1};
    Frame blank = shown;
    blank.at(5, 70) = Cell{' ', 0x07};
    request.fromScratch = false;
    request.modes = modes;
    const FramePlan plan = platform::PlanFrame(known, blank, request);
    EXPECT_EQ(plan.start, FramePlan::Start::Cleared);
    EXPECT_EQ(plan.bytes, 4u) << "CSI 2 J";
    EXPECT_EQ(WriteChecked(known, modes, blank, request), "\x1b[2J");
  }
}
