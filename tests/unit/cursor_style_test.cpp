// The cursor's shapes by the terminal's own means: DECSCUSR on terminals that have it, the
// console's cursor sizes on the Linux console, which shows DECSCUSR's tail as text. The default
// cursor comes back on every way out.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/output/renderer.hpp"
#include "support/recording_sink.hpp"

namespace {

using console::CursorShape;
using console::Frame;
using platform::CursorStyle;
using testing_support::RecordingSink;

// Only "linux" itself or a name that goes on with a hyphen, as "linux-16color", counts as the
// console. "screen.linux" has the word at the wrong end and "linuxconsole?" runs on without a
// hyphen, so both get DECSCUSR, as do an empty and a null term.
TEST(CursorStyleTest, TheLinuxConsoleByItsTerm) {
  const struct {
    const char* term;
    CursorStyle style;
  } cases[] = {
      {"linux", CursorStyle::LinuxConsole},        {"linux-16color", CursorStyle::LinuxConsole},
      {"xterm-256color", CursorStyle::Decscusr},   {"screen.linux", CursorStyle::Decscusr},
      {"linuxconsole?", CursorStyle::Decscusr},    {"", CursorStyle::Decscusr},
      {nullptr, CursorStyle::Decscusr},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::CursorStyleFor(c.term), c.style) << (c.term ? c.term : "(unset)");
}

struct StyleCase {
  const char* name;
  CursorStyle style;
  // The exact bytes for the underline, for the block, and for the default cursor on the way out.
  std::string overwrite, insert, restored;
  std::regex foreign;  // the other style's sequences, which must never go out
};

class CursorStyleBytesTest : public ::testing::TestWithParam<StyleCase> {};

// Each foreign pattern needs its final letter: ESC[?2c matches the first one, but the ESC[?25h
// that shows the cursor does not.
INSTANTIATE_TEST_SUITE_P(
    BothStyles, CursorStyleBytesTest,
    ::testing::Values(StyleCase{"Decscusr", CursorStyle::Decscusr, "\x1b[4 q", "\x1b[2 q", "\x1b[0 q",
                                std::regex("\x1b\\[\\?[0-9]*c")},
                      StyleCase{"LinuxConsole", CursorStyle::LinuxConsole, "\x1b[?2c", "\x1b[?4c", "\x1b[?0c",
                                std::regex("\x1b\\[[0-9]* q")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CursorStyleBytesTest, OverwriteInsertAndTheEnd) {
  const StyleCase& c = GetParam();
  RecordingSink sink;
  platform::Renderer renderer(sink, platform::ColorMode::Ansi16, c.style);
  Frame frame;
  frame.cursorShown = true;
  frame.cursorRow = 3;
  frame.cursorColumn = 2;
  frame.cursorShape = CursorShape::Underline;  // overwrite mode
  // The first frame also draws the cells, so the shape is only searched for within the write.
  renderer.Present(frame);
  EXPECT_NE(sink.last().find(c.overwrite), std::string::npos);
  frame.cursorShape = CursorShape::Block;  // insert mode
  // Nothing but the shape differs from the frame before, so the whole write must equal its
  // sequence, ESC[2 q for DECSCUSR.
  renderer.Present(frame);
  EXPECT_EQ(sink.last(), c.insert);
  frame.cursorShape = CursorShape::Underline;
  renderer.Present(frame);
  EXPECT_EQ(sink.last(), c.overwrite);

  renderer.Restore();
  const std::string restored = sink.last();
  EXPECT_NE(restored.find(c.restored), std::string::npos);
  EXPECT_LT(restored.find(c.restored), restored.find("\x1b[?25h")) << "the default cursor, then shown";

  // These bytes come from the style alone, without a renderer object, so they must hold both the
  // default shape and the show sequence themselves.
  const std::string crash{platform::Renderer::CrashRestoreBytes(c.style)};
  EXPECT_NE(crash.find(c.restored), std::string::npos);
  EXPECT_NE(crash.find("\x1b[?25h"), std::string::npos);

  // The crash bytes never pass through the sink, so they are put in front of the joined writes to
  // be searched too.
  std::string everything = crash;
  for (const std::string& w : sink.writes) everything += w;
  EXPECT_FALSE(std::regex_search(everything, c.foreign)) << "the other style's sequence went out";
}

}  // namespace

// The crash handler gives the screen back as the normal end does, from the same parts: only the
// cursor's place differs (below the screen, where the shell writes next).
TEST_P(CursorStyleBytesTest, TheCrashRestoreIsTheNormalRestoreWithTheCursorBelowTheScreen) {
  const StyleCase& c = GetParam();
  RecordingSink sink;
  platform::Renderer renderer(sink, platform::ColorMode::Ansi16, c.style);
  Frame frame;
  for (int row = 1; row <= console::kRows; ++row)
    for (int column = 1; column <= console::kColumns; ++column)
      frame.at(row, column).character = static_cast<std::uint8_t>('A' + (row * 7 + column) % 26);
  frame.cursorShown = true;
  frame.cursorRow = 3;
  frame.cursorColumn = 2;
  renderer.Present(frame);
  // The text window scrolled by a line: the terminal's own scroll sets the scroll region, which
  // the crash restore resets whatever it is.
  for (int row = 1; row < console::kTextWindowBottom; ++row)
    for (int column = 1; column <= console::kColumns; ++column) frame.at(row, column) = frame.at(row + 1, column);
  renderer.NoteScroll();
  renderer.Present(frame);
  renderer.Restore();
  const std::string normal = sink.last();
  const std::string crash = platform::Renderer::CrashRestoreBytes(c.style);

  const std::string normalPlace = "\x1b[3;2H";
  const std::string crashPlace = "\x1b[25;1H\r\n";
  const std::size_t n = normal.find(normalPlace);
  const std::size_t k = crash.find(crashPlace);
  ASSERT_NE(n, std::string::npos) << normal;
  ASSERT_NE(k, std::string::npos) << crash;
  EXPECT_EQ(crash.substr(0, k), normal.substr(0, n)) << "pen and region";
  EXPECT_EQ(crash.substr(k + crashPlace.size()), normal.substr(n + normalPlace.size())) << "cursor shape and shown";
  EXPECT_NE(normal.find("\x1b[r"), std::string::npos) << "the region was reset";
}
