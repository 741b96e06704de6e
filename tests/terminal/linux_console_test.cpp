// On the Linux console (TERM=linux), which ignores DECSCUSR, the cursor's shapes are the
// console's own sizes: the underline in overwrite mode, the half-cell cursor in insert mode, and
// the console's default cursor at the end, on a normal end and after a crash. The emulator does
// not know the console's sequence, so the bytes are checked.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "support/pty_session.hpp"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::VtermScreen;

constexpr std::string_view kOverwrite = "\x1b[?2c", kInsert = "\x1b[?4c", kDefault = "\x1b[?0c";
constexpr std::string_view kInsertKey = "\x1b[2~";

PtyOptions LinuxConsole() {
  PtyOptions options;
  options.environment = {"TERM=linux"};
  return options;
}

// The console's cursor sizes in the order they were sent.
std::string CursorSizes(const std::string& output) {
  std::string sizes;
  const std::regex size("\x1b\\[\\?([0-9]+)c");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), size); it != std::sregex_iterator(); ++it)
    sizes += (*it)[1].str();
  return sizes;
}

void ExpectNoDecscusr(const std::string& output) {
  EXPECT_FALSE(std::regex_search(output, std::regex("\x1b\\[[0-9]* q"))) << "DECSCUSR on the Linux console";
}

TEST(LinuxConsoleTest, OverwriteAndInsertThenTheConsolesCursorAtTheEnd) {
  PtySession session(LinuxConsole());
  ASSERT_TRUE(session.PassTitleScreen());
  session.Send("1\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, "PRINTED COPY") && s.cursorVisible(); }));
  session.Send("N\r");
  ASSERT_TRUE(session.WaitForInputAt(6, 27));
  session.Send(kInsertKey);
  ASSERT_TRUE(session.WaitUntil([&](const VtermScreen&) { return CursorSizes(session.output()).ends_with("4"); }));
  session.Send(kInsertKey);
  ASSERT_TRUE(session.WaitUntil([&](const VtermScreen&) { return CursorSizes(session.output()).ends_with("42"); }));
  session.Send("WIDGET\r10\r25\rN\r");
  ASSERT_TRUE(session.WaitForMainMenu());
  session.Send("5\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(CursorSizes(session.output()).starts_with("2"));
  EXPECT_TRUE(CursorSizes(session.output()).ends_with("420")) << CursorSizes(session.output());
  EXPECT_NE(session.output().rfind(kDefault), std::string::npos);
  EXPECT_LT(session.output().rfind(kInsert), session.output().rfind(kOverwrite));
  ExpectNoDecscusr(session.output());
}

TEST(LinuxConsoleTest, CrashGivesTheConsolesCursorBack) {
  PtySession session(LinuxConsole());
  ASSERT_TRUE(session.PassTitleScreen());
  session.Signal(SIGSEGV);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->signaled);
  EXPECT_TRUE(CursorSizes(session.output()).ends_with("20")) << CursorSizes(session.output());
  ExpectNoDecscusr(session.output());
}

}  // namespace
