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
  std::string overwrite, insert, restored;
  std::regex foreign;  // the other style's sequences, which must never go out
};

class CursorStyleBytesTest : public ::testing::TestWithParam<StyleCase> {};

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
  renderer.Present(frame);
  EXPECT_NE(sink.last().find(c.overwrite), std::string::npos);
  frame.cursorShape = CursorShape::Block;  // insert mode
  renderer.Present(frame);
  EXPECT_EQ(sink.last(), c.insert);
  frame.cursorShape = CursorShape::Underline;
  renderer.Present(frame);
  EXPECT_EQ(sink.last(), c.overwrite);

  renderer.Restore();
  const std::string restored = sink.last();
  EXPECT_NE(restored.find(c.restored), std::string::npos);
  EXPECT_LT(restored.find(c.restored), restored.find("\x1b[?25h")) << "the default cursor, then shown";

  const std::string crash{platform::Renderer::CrashRestoreBytes(c.style)};
  EXPECT_NE(crash.find(c.restored), std::string::npos);
  EXPECT_NE(crash.find("\x1b[?25h"), std::string::npos);

  std::string everything = crash;
  for (const std::string& w : sink.writes) everything += w;
  EXPECT_FALSE(std::regex_search(everything, c.foreign)) << "the other style's sequence went out";
}

}  // namespace
