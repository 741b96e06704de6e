// The renderer's bytes, fed to a real terminal emulator: what the terminal then shows is what
// the frame holds, and only what changed was sent.
#include "platform/output/renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437.hpp"
#include "support/recording_sink.hpp"
#include "support/vterm_screen.hpp"

namespace {

using console::Cell;
using console::CursorShape;
using console::Frame;
using platform::ColorMode;
using testing_support::RecordingSink;
using testing_support::TerminalCursorShape;
using testing_support::VtermScreen;

void Put(Frame& frame, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (const char c : text) frame.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

// A frame with something in every row: 16 foregrounds on 8 backgrounds, blinking and not.
Frame Sample() {
  Frame frame;
  for (int row = 1; row <= console::kRows; ++row)
    for (int column = 1; column <= console::kColumns; ++column) {
      const int n = row * console::kColumns + column;
      const auto attribute = static_cast<std::uint8_t>((n % 16) | (((n / 16) % 8) << 4) | (row % 3 == 0 ? 0x80 : 0));
      frame.at(row, column) = Cell{static_cast<std::uint8_t>('A' + n % 26), attribute};
    }
  return frame;
}

struct Setting {
  ColorMode mode;
  bool repeat;  // the terminal proved REP
};

class RendererTest : public ::testing::TestWithParam<Setting> {
 protected:
  RendererTest() { renderer.SetRepeat(GetParam().repeat); }

  // Presents and feeds what was written to the terminal; returns the number of writes.
  std::size_t Show(const Frame& frame) {
    const std::size_t before = sink.writes.size();
    renderer.Present(frame);
    for (std::size_t i = before; i < sink.writes.size(); ++i) terminal.Feed(sink.writes[i]);
    return sink.writes.size() - before;
  }
  std::string LastWrite() const { return sink.writes.empty() ? "" : sink.writes.back(); }

  void ExpectShows(const Frame& frame) { ExpectShowsOn(terminal, frame); }
  void ExpectShowsOn(const VtermScreen& terminal, const Frame& frame) {
    int wrong = 0;
    for (int row = 1; row <= console::kRows; ++row)
      for (int column = 1; column <= console::kColumns; ++column) {
        const Cell want = frame.at(row, column);
        const auto got = terminal.at(row, column);
        const std::uint8_t character = want.character == 0 || want.character == 255 ? 32 : want.character;
        if (got.cp437 != character || got.attribute() != want.attribute) {
          if (++wrong <= 5)
            ADD_FAILURE() << "cell " << row << "," << column << ": shows byte " << int(got.cp437) << " attribute 0x"
                          << std::hex << got.attribute() << ", frame has byte " << std::dec << int(character)
                          << " attribute 0x" << std::hex << int(want.attribute);
        }
        const bool indexed = GetParam().mode == ColorMode::Ansi16;
        if (got.foregroundIndexed != indexed || got.backgroundIndexed != indexed) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }

  RecordingSink sink;
  platform::Renderer renderer{sink, GetParam().mode};
  VtermScreen terminal;
};

INSTANTIATE_TEST_SUITE_P(ColorModesWithAndWithoutRepeat, RendererTest,
                         ::testing::Values(Setting{ColorMode::Ansi16, false}, Setting{ColorMode::Truecolor, false},
                                           Setting{ColorMode::Ansi16, true}, Setting{ColorMode::Truecolor, true}),
                         [](const auto& info) {
                           return std::string(info.param.mode == ColorMode::Ansi16 ? "Ansi16" : "Truecolor") +
                                  (info.param.repeat ? "Repeat" : "");
                         });

TEST_P(RendererTest, FirstFrameClearsAndDrawsEveryCellInItsColorsInOneWrite) {
  terminal.Feed("old text left by the shell\x1b[44m\x1b[2J");
  const Frame frame = Sample();
  EXPECT_EQ(Show(frame), 1u);
  ExpectShows(frame);
}

TEST_P(RendererTest, OnlyChangedCellsAreSentAndAnUnchangedFrameSendsNothing) {
  Frame frame = Sample();
  Show(frame);
  terminal.TakeDamage();

  EXPECT_EQ(Show(frame), 0u) << "an unchanged frame writes nothing";

  const std::set<std::pair<int, int>> changed{{1, 1}, {1, 2}, {1, 80}, {7, 40}, {12, 41}, {25, 1}, {25, 80}};
  for (const auto& [row, column] : changed) frame.at(row, column) = Cell{'*', 0x1E};
  EXPECT_EQ(Show(frame), 1u);
  ExpectShows(frame);
  EXPECT_EQ(terminal.TakeDamage(), changed);
}

TEST_P(RendererTest, NearbyChangesOnARowSkipOrRewriteTheCellsBetween) {
  Frame frame;
  Put(frame, 3, 1, "abcdefghijklmnopqrstuvwxyz", 0x07);
  Show(frame);
  for (const int column : {2, 4, 9, 20}) frame.at(3, column).character = '#';
  Show(frame);
  ExpectShows(frame);
}

TEST_P(RendererTest, EveryByteShowsItsGlyphAndNoControlByteReachesTheTerminal) {
  Frame frame;
  for (int b = 0; b < 256; ++b) frame.at(1 + b / 64, 1 + b % 64) = Cell{static_cast<std::uint8_t>(b), 0x07};
  Show(frame);
  ExpectShows(frame);
  for (int b = 1; b < 255; ++b) {
    const std::string_view glyph = platform::Cp437Glyph(static_cast<std::uint8_t>(b));
    EXPECT_EQ(glyph.find_first_of(std::string_view("\x00\x1b\x7f", 3)), std::string_view::npos) << b;
  }
  for (const char c : LastWrite()) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1b || byte == '\r' || byte == '\n') << "control byte " << int(byte);
    EXPECT_NE(byte, 0x7f);
  }
}

TEST_P(RendererTest, CursorIsHiddenWhileDrawingAndShownWithItsShapeWhileWaiting) {
  Frame frame;
  frame.cursorShown = true;
  frame.cursorRow = 3;
  frame.cursorColumn = 2;
  frame.cursorShape = CursorShape::Underline;
  Show(frame);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorShape(), TerminalCursorShape::Underline);
  EXPECT_EQ(terminal.cursorRow(), 3);
  EXPECT_EQ(terminal.cursorColumn(), 2);

  // A typed byte is written where the cursor stands and takes it along: the cursor stays shown.
  frame.at(3, 2) = Cell{'1', 0x07};
  frame.cursorColumn = 3;
  Show(frame);
  EXPECT_EQ(LastWrite().find("\x1b[?25"), std::string::npos) << "neither hidden nor shown again";
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorColumn(), 3);

  // Cells drawn elsewhere take the cursor away from its place: hidden first, shown at the end.
  frame.at(10, 40) = Cell{'X', 0x1E};
  Show(frame);
  EXPECT_EQ(LastWrite().rfind("\x1b[?25l", 0), 0u) << "starts by hiding the cursor";
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 3);
  EXPECT_EQ(terminal.cursorColumn(), 3);

  // A cursor past the edge shows on column 80; insert mode is a block; moving draws nothing.
  frame.cursorColumn = 81;
  frame.cursorShape = CursorShape::Block;
  Show(frame);
  EXPECT_EQ(terminal.cursorColumn(), 80);
  EXPECT_EQ(terminal.cursorShape(), TerminalCursorShape::Block);
  EXPECT_EQ(LastWrite().find("\x1b[?25l"), std::string::npos);

  frame.cursorShown = false;
  Show(frame);
  EXPECT_FALSE(terminal.cursorVisible());
}

TEST_P(RendererTest, TextWindowScrollUsesTheTerminalsScrollingAndLeavesRow25) {
  Frame frame = Sample();
  Show(frame);
  // The text window moves up one row; a new line comes in at row 24.
  Frame scrolled = frame;
  for (int row = 1; row < console::kTextWindowBottom; ++row)
    for (int column = 1; column <= console::kColumns; ++column) scrolled.at(row, column) = frame.at(row + 1, column);
  for (int column = 1; column <= console::kColumns; ++column) scrolled.at(24, column) = Cell{' ', 0x07};
  Put(scrolled, 24, 1, "Redo from start", 0x07);
  renderer.NoteScroll();
  EXPECT_EQ(Show(scrolled), 1u);
  ExpectShows(scrolled);
  EXPECT_LT(LastWrite().size(), 200u) << "about one row, not a repaint";
}

TEST_P(RendererTest, OnALargerTerminalClearsAndScrollsColorTheScreenOnly) {
  terminal.Resize(30, 100);
  renderer.SetTerminalSize(30, 100);
  Frame help;
  for (Cell& cell : help.cells) cell = Cell{' ', 0x1F};
  Put(help, 3, 5, "HELP", 0x1E);
  Show(help);
  ExpectShows(help);
  Frame scrolled = help;
  for (int row = 1; row < console::kTextWindowBottom; ++row)
    for (int column = 1; column <= console::kColumns; ++column) scrolled.at(row, column) = help.at(row + 1, column);
  Put(scrolled, 24, 1, "Redo from start", 0x1F);
  renderer.NoteScroll();
  Show(scrolled);
  ExpectShows(scrolled);
  for (int row = 1; row <= 30; ++row)
    for (int column = row <= console::kRows ? 81 : 1; column <= 100; ++column)
      EXPECT_NE(terminal.at(row, column).background, 1) << "blue outside the screen at " << row << "," << column;
}

TEST_P(RendererTest, BellGoesOutWithTheNextFrameEvenWhenNothingElseChanged) {
  Frame frame = Sample();
  Show(frame);
  renderer.Bell();
  EXPECT_EQ(Show(frame), 1u);
  EXPECT_EQ(LastWrite(), "\a");
  EXPECT_EQ(terminal.bells(), 1);

  // However many bells were rung since the last frame, the next one carries one, after its cells.
  for (int i = 0; i < 1000; ++i) renderer.Bell();
  frame.at(5, 5) = Cell{'!', 0x4F};
  EXPECT_EQ(Show(frame), 1u);
  const std::string written = LastWrite();
  EXPECT_EQ(std::count(written.begin(), written.end(), '\a'), 1);
  EXPECT_EQ(written.back(), '\a');
  EXPECT_EQ(terminal.bells(), 2);
  EXPECT_EQ(Show(frame), 0u) << "no bell is left over";
}

// A run of one glyph goes out as the glyph and REP (CSI n b) only on a terminal that proved REP,
// and only where that is shorter than the glyphs.
TEST_P(RendererTest, RunsOfOneGlyphUseRepeatOnlyWhereItIsShorter) {
  const struct {
    std::uint8_t character;
    int count;
    bool shorterWithRepeat;
  } runs[] = {
      {0xCD, 77, true},   // a box's rule (three bytes a glyph), up to column 78
      {0xCD, 78, true},   // up to column 79: the last glyph as itself, then column 80 is right
      {0xCD, 79, true},   // up to the edge
      {0xCD, 3, true},    // 9 bytes against 3 + 4
      {0xCD, 2, false},   // 6 bytes either way
      {'x', 6, true},     // 6 against 1 + 4
      {'x', 5, false},    // 5 against 1 + 4
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(std::to_string(run.character) + " x" + std::to_string(run.count));
    RecordingSink fresh;
    platform::Renderer renderer(fresh, GetParam().mode);
    renderer.SetRepeat(GetParam().repeat);
    VtermScreen screen;
    Frame frame;
    frame.at(2, 1) = Cell{'<', 0x1E};
    for (int column = 2; column < 2 + run.count; ++column) frame.at(2, column) = Cell{run.character, 0x1E};
    if (run.count < 79) frame.at(2, 2 + run.count) = Cell{'>', 0x1E};
    frame.at(3, 1) = Cell{'.', 0x1E};
    renderer.Present(frame);
    ASSERT_EQ(fresh.writes.size(), 1u);
    screen.Feed(fresh.writes[0]);
    ExpectShowsOn(screen, frame);
    const bool repeated = std::regex_search(fresh.writes[0], std::regex("\x1b\\[[0-9]*b"));
    EXPECT_EQ(repeated, GetParam().repeat && run.shorterWithRepeat);
  }
}

// Blanks inside a row are erased (ECH) and skipped where that is shorter than writing them.
TEST_P(RendererTest, BlanksInsideARowAreErasedAndSkipped) {
  Frame frame;
  Put(frame, 6, 1, std::string(80, '#'), 0x1E);
  Show(frame);
  for (int column = 10; column <= 60; ++column) frame.at(6, column) = Cell{' ', 0x1E};
  frame.at(6, 70) = Cell{'*', 0x1E};
  Show(frame);
  ExpectShows(frame);
  EXPECT_LT(LastWrite().size(), 30u) << "not 51 blanks";
  if (!GetParam().repeat) {
    EXPECT_NE(LastWrite().find("\x1b[51X"), std::string::npos);
  }
}

// A typed character whose colour the terminal already writes in costs its glyph's bytes only.
TEST_P(RendererTest, TypedCharacterIsItsGlyphPlusItsColorWhenThatChanges) {
  Frame frame;
  Put(frame, 3, 2, "#", 0x0F);
  frame.cursorShown = true;
  frame.cursorRow = 3;
  frame.cursorColumn = 3;
  Show(frame);
  const struct {
    std::uint8_t character;
    std::uint8_t attribute;
    std::string bytes;  // empty: a colour change, then the glyph
  } typed[] = {{'1', 0x0F, "1"}, {'2', 0x0F, "2"}, {0xCD, 0x0F, "\xe2\x95\x90"}, {'3', 0x0E, ""}, {'4', 0x0E, "4"}};
  int column = 3;
  for (const auto& t : typed) {
    frame.at(3, column) = Cell{t.character, t.attribute};
    frame.cursorColumn = ++column;
    EXPECT_EQ(Show(frame), 1u);
    if (t.bytes.empty()) {
      EXPECT_TRUE(std::regex_match(LastWrite(), std::regex("\x1b\\[[0-9;]+m3"))) << LastWrite().substr(1);
    } else {
      EXPECT_EQ(LastWrite(), t.bytes);
    }
  }
  ExpectShows(frame);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorColumn(), column);
}

TEST_P(RendererTest, RepaintRedrawsEverythingOnAClearedTerminal) {
  Frame frame = Sample();
  frame.cursorShown = true;
  Show(frame);
  terminal.Feed("\x1b[0m\x1b[2J\x1b[?25lgarbage after a resize");
  const std::size_t before = sink.writes.size();
  renderer.Repaint();
  ASSERT_EQ(sink.writes.size(), before + 1);
  terminal.Feed(LastWrite());
  ExpectShows(frame);
  EXPECT_TRUE(terminal.cursorVisible());
}

TEST_P(RendererTest, RestoreGivesBackPenRegionShapeAndShowsTheCursorWhereTheFrameHasIt) {
  Frame frame = Sample();
  Show(frame);
  renderer.NoteScroll();
  Show(frame);  // sets the scroll region
  frame.cursorRow = 2;
  frame.cursorColumn = 1;
  frame.cursorShape = CursorShape::Block;
  Show(frame);
  renderer.Restore();
  terminal.Feed(LastWrite());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 2);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_NE(LastWrite().find("\x1b[0 q"), std::string::npos);
  // Pen reset: the next text has the terminal's own colours. Region reset: a line feed on
  // row 25 scrolls the whole screen.
  terminal.Feed("\x1b[25;1Hz\n");
  EXPECT_EQ(terminal.at(24, 1).unicode, U'z');
  EXPECT_EQ(terminal.at(24, 1).foreground, -1);
  EXPECT_EQ(terminal.at(24, 1).background, -1);
}

TEST_P(RendererTest, ScreenBlankInANewColorIsOneClearAndItsFewCells) {
  Show(Sample());
  // A new screen: blank in white on blue, one line of text. Then a few cells change on it.
  Frame help;
  for (Cell& cell : help.cells) cell = Cell{' ', 0x1F};
  Put(help, 3, 5, "HELP", 0x1E);
  help.at(25, 80) = Cell{0, 0x1F};  // shows as a blank too
  EXPECT_EQ(Show(help), 1u);
  ExpectShows(help);
  EXPECT_NE(LastWrite().find("\x1b[2J"), std::string::npos);
  EXPECT_LT(LastWrite().size(), 80u) << "a clear and four cells, not 2000";

  Put(help, 10, 20, "MORE", 0x1F);
  terminal.TakeDamage();
  Show(help);
  ExpectShows(help);
  EXPECT_EQ(terminal.TakeDamage().size(), 4u);
}

TEST_P(RendererTest, BlankTailsAreErasedInTheirOwnColors) {
  Show(Sample());
  Frame frame = Sample();
  // Rows ending in blanks of several colours; a blinking tail cannot come from an erase.
  const std::uint8_t tails[] = {0x07, 0x1F, 0x4E, 0x70, 0x8F, 0x0B};
  for (int row = 1; row <= console::kRows; ++row) {
    const std::uint8_t attribute = tails[row % std::size(tails)];
    for (int column = 10 + row; column <= console::kColumns; ++column) frame.at(row, column) = Cell{' ', attribute};
  }
  Show(frame);
  ExpectShows(frame);
  int erases = 0;
  // Erases of characters (CSI n X), which stop at column 80 on a wider terminal too.
  const std::string written = LastWrite();
  for (std::size_t at = 0; (at = written.find("\x1b[", at)) != std::string::npos; ++at) {
    const std::size_t end = written.find_first_not_of("0123456789", at + 2);
    if (end != std::string::npos && written[end] == 'X') ++erases;
  }
  EXPECT_EQ(erases, 21) << "one for each row but the four that blink";

  // Two blanks are shorter to write than to erase; the colour after them is the blanks'.
  Frame next = Sample();
  Show(next);
  next.at(3, 1) = Cell{'x', 0x2A};
  next.at(3, 79) = next.at(3, 80) = Cell{' ', 0x5F};
  next.at(4, 1) = Cell{'y', 0x2A};
  Show(next);
  ExpectShows(next);
}

TEST_P(RendererTest, FirstFrameResetsWhatThePenHadFromTheShell) {
  terminal.Feed("\x1b[7;41m\x1b[2J");  // reverse video on red, left behind
  Frame frame;
  Put(frame, 2, 2, "SELECT OPTION BY NUMBER", 0x0B);
  EXPECT_EQ(Show(frame), 1u);
  ExpectShows(frame);
  EXPECT_LT(LastWrite().find("\x1b[0;"), LastWrite().find('S')) << "the first colours start with a reset";
}

// After the cursor stood somewhere, cells elsewhere change: whatever move is taken lands there.
TEST_P(RendererTest, MovesLandWhereverTheCursorStoodBefore) {
  const struct {
    const char* name;
    std::pair<int, int> cursorBefore;
    std::vector<std::pair<int, int>> changed;
    std::pair<int, int> cursorAfter;
    bool scrolledFirst = false;  // the text window's scroll region is set
  } cases[] = {
      {"back along the row", {5, 60}, {{5, 3}}, {5, 61}},
      {"far along the row", {5, 3}, {{5, 70}}, {5, 4}},
      {"down the same column", {5, 40}, {{9, 40}}, {5, 41}},
      {"up the same column", {20, 40}, {{4, 40}}, {20, 41}},
      {"start of the next row", {7, 50}, {{8, 1}}, {7, 51}},
      {"from past the edge", {6, 1}, {{6, 5}, {6, 80}}, {6, 30}},
      {"from the key line up", {25, 80}, {{1, 1}, {24, 79}}, {25, 2}},
      {"down into the key line", {20, 5}, {{25, 5}}, {20, 6}},
      {"down into the key line past the window's bottom", {20, 5}, {{25, 5}}, {20, 6}, true},
      {"up from the key line into the window", {25, 5}, {{3, 5}}, {25, 6}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink fresh;
    platform::Renderer renderer(fresh, GetParam().mode);
    renderer.SetRepeat(GetParam().repeat);
    VtermScreen screen;
    Frame frame = Sample();
    frame.cursorShown = true;
    std::tie(frame.cursorRow, frame.cursorColumn) = c.cursorBefore;
    renderer.Present(frame);
    if (c.scrolledFirst) {
      for (int row = 1; row < console::kTextWindowBottom; ++row)
        for (int column = 1; column <= console::kColumns; ++column) frame.at(row, column) = frame.at(row + 1, column);
      renderer.NoteScroll();
      renderer.Present(frame);
    }
    for (const std::string& bytes : fresh.writes) screen.Feed(bytes);
    screen.TakeDamage();
    fresh.writes.clear();

    for (const auto& [row, column] : c.changed) frame.at(row, column) = Cell{'*', 0x1E};
    std::tie(frame.cursorRow, frame.cursorColumn) = c.cursorAfter;
    renderer.Present(frame);
    ASSERT_EQ(fresh.writes.size(), 1u);
    screen.Feed(fresh.writes[0]);
    // A real terminal stops a move down at the bottom margin; this emulator does not.
    if (c.cursorBefore.first <= console::kTextWindowBottom && c.changed.back().first > console::kTextWindowBottom) {
      EXPECT_FALSE(std::regex_search(fresh.writes[0], std::regex("\x1b\\[[0-9]*B"))) << "no move down into row 25";
    }
    EXPECT_EQ(screen.TakeDamage(), (std::set<std::pair<int, int>>(c.changed.begin(), c.changed.end())));
    for (const auto& [row, column] : c.changed) EXPECT_EQ(screen.at(row, column).cp437, '*') << row << "," << column;
    EXPECT_EQ(screen.cursorRow(), c.cursorAfter.first);
    EXPECT_EQ(screen.cursorColumn(), c.cursorAfter.second);
  }
}

TEST(ColorModeTest, TruecolorOnlyWhenColortermSaysSo) {
  EXPECT_EQ(platform::ColorModeFor("truecolor"), ColorMode::Truecolor);
  EXPECT_EQ(platform::ColorModeFor("24bit"), ColorMode::Truecolor);
  EXPECT_EQ(platform::ColorModeFor(nullptr), ColorMode::Ansi16);
  EXPECT_EQ(platform::ColorModeFor("yes"), ColorMode::Ansi16);
}

}  // namespace

namespace {

// The frames of the tests above that the program clears, erases or scrolls in colour: a sample
// of every attribute, a blue page with a few cells, blank tails of several colours, the text
// window scrolled.
std::vector<Frame> ErasingFrames() {
  std::vector<Frame> frames{Sample()};
  Frame help;
  for (Cell& cell : help.cells) cell = Cell{' ', 0x1F};
  Put(help, 3, 5, "HELP", 0x1E);
  help.at(25, 80) = Cell{0, 0x1F};
  frames.push_back(help);
  Put(help, 10, 20, "MORE", 0x1F);
  frames.push_back(help);
  Frame tails = Sample();
  const std::uint8_t colors[] = {0x07, 0x1F, 0x4E, 0x70, 0x8F, 0x0B};
  for (int row = 1; row <= console::kRows; ++row)
    for (int column = 10 + row; column <= console::kColumns; ++column)
      tails.at(row, column) = Cell{' ', colors[row % std::size(colors)]};
  frames.push_back(tails);
  Frame scrolled = tails;
  for (int row = 1; row < console::kTextWindowBottom; ++row)
    for (int column = 1; column <= console::kColumns; ++column) scrolled.at(row, column) = tails.at(row + 1, column);
  for (int column = 1; column <= console::kColumns; ++column) scrolled.at(24, column) = Cell{' ', 0x1F};
  Put(scrolled, 24, 1, "Redo from start", 0x1F);
  frames.push_back(scrolled);
  return frames;
}

// A terminal that fills erased cells with its default colours (GNU screen) shows every frame,
// and scroll, cell for cell, when the renderer is told so, at 80x25 and on a larger terminal.
TEST(RendererWithoutBackColorEraseTest, EveryCellShowsItsColors) {
  for (const ColorMode mode : {ColorMode::Ansi16, ColorMode::Truecolor})
    for (const bool repeat : {false, true})
      for (const bool larger : {false, true}) {
        SCOPED_TRACE(std::string(mode == ColorMode::Ansi16 ? "16 colours" : "24-bit") + (repeat ? ", REP" : "") +
                     (larger ? ", larger terminal" : ""));
        RecordingSink sink;
        platform::Renderer renderer(sink, mode);
        renderer.SetRepeat(repeat);
        renderer.SetBackgroundErase(false);
        VtermScreen terminal(larger ? 30 : 25, larger ? 100 : 80);
        terminal.FillErasedWithDefaultColors();
        if (larger) renderer.SetTerminalSize(30, 100);
        const std::vector<Frame> frames = ErasingFrames();
        for (std::size_t i = 0; i < frames.size(); ++i) {
          if (i + 1 == frames.size()) renderer.NoteScroll();
          const std::size_t before = sink.writes.size();
          renderer.Present(frames[i]);
          for (std::size_t w = before; w < sink.writes.size(); ++w) terminal.Feed(sink.writes[w]);
          int wrong = 0;
          for (int row = 1; row <= console::kRows; ++row)
            for (int column = 1; column <= console::kColumns; ++column) {
              const Cell want = frames[i].at(row, column);
              const auto got = terminal.at(row, column);
              if (got.attribute() != want.attribute || got.cp437 != (platform::IsBlank(want) ? 32 : want.character))
                ++wrong;
            }
          EXPECT_EQ(wrong, 0) << "frame " << i;
        }
      }
}

// Back-colour erase by the terminal's terminfo entry (Debian's ncurses-base and ncurses-term),
// or tmux, which has it whatever its entry says; GNU screen inside tmux is screen.
TEST(RendererWithoutBackColorEraseTest, TerminalsThatEraseInThePensColors) {
  const struct {
    const char* term;
    bool tmux, screen, erases;
  } cases[] = {
      {"xterm-256color", false, false, true}, {"xterm", false, false, true},      {"linux", false, false, true},
      {"rxvt-unicode-256color", false, false, true},
      {"screen", false, false, false},        {"screen-256color", false, false, false},
      {"vt100", false, false, false},         {"no-such-terminal", false, false, false},
      {"", false, false, false},              {nullptr, false, false, false},
      {"tmux-256color", false, false, true},  {"tmux", true, false, true},
      {"screen", true, false, true},          {"screen-256color", true, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ErasesInPenColors(c.term, c.tmux, c.screen), c.erases)
        << (c.term ? c.term : "(unset)") << (c.tmux ? " in tmux" : "") << (c.screen ? " in screen" : "");
}

}  // namespace
