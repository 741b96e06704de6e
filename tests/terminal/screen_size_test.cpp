// The terminal made smaller than 80x24 while the program runs, at the menu and inside an edit:
// a one-line notice of the size needed until it is large enough again, then the same screen
// cell for cell, with the keys typed meanwhile kept.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.hpp"
#include "support/screen_snapshot.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::PtySession;
using testing_support::ScreenSnapshot;
using testing_support::SettledScreen;
using testing_support::VtermScreen;

constexpr int kDescriptionRow = 6, kDescriptionColumn = 27;  // the markup on cost form's first input

bool NoticeShown(const VtermScreen& s, int rows, int columns) {
  const std::string notice = "TALLYCRAFTWORK needs at least 80x24 (this terminal is " + std::to_string(columns) + "x" +
                             std::to_string(rows) + ").";
  const std::string shown = notice.substr(0, static_cast<std::size_t>(columns));
  if (s.Text(1, 1, columns) != shown + std::string(static_cast<std::size_t>(columns) - shown.size(), ' ')) return false;
  for (int row = 2; row <= rows; ++row)
    if (s.Text(row, 1, columns) != std::string(static_cast<std::size_t>(columns), ' ')) return false;
  return !s.cursorVisible();
}

void ShrinkToNotice(PtySession& session, int rows, int columns) {
  session.Resize(rows, columns);
  EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return NoticeShown(s, rows, columns); }))
      << "no notice for " << columns << "x" << rows << ", row 1: " << session.screen().Text(1, 1, columns);
}

void GrowBackTo(PtySession& session, const ScreenSnapshot& want) {
  session.Resize(25, 80);
  EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return ScreenSnapshot::Of(s) == want; }))
      << Differences(ScreenSnapshot::Of(session.screen()), want);
}

void ToDescription(PtySession& session) {
  session.Send("1\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, "PRINTED COPY") && s.cursorVisible(); }));
  session.Send("N\r");
  ASSERT_TRUE(session.WaitForInputAt(kDescriptionRow, kDescriptionColumn));
}

class ScreenSizeTest : public ::testing::Test {
 protected:
  // The screens of a run without any resize: the menu, a description being typed, the item priced.
  static void SetUpTestSuite() {
    PtySession session;
    ASSERT_TRUE(session.PassTitleScreen());
    menu_ = SettledScreen(session);
    ToDescription(session);
    session.Send("WIDGET");
    edit_ = SettledScreen(session);
    session.Send("\r10\r25\r");
    priced_ = SettledScreen(session);
  }
  static ScreenSnapshot menu_, edit_, priced_;
};
ScreenSnapshot ScreenSizeTest::menu_, ScreenSizeTest::edit_, ScreenSizeTest::priced_;

TEST_F(ScreenSizeTest, NoticeAtTheMenuAndInsideAnEditThenTheSameScreens) {
  PtySession session;
  ASSERT_TRUE(session.PassTitleScreen());
  ShrinkToNotice(session, 20, 70);
  GrowBackTo(session, menu_);

  ToDescription(session);
  session.Send("WID");
  EXPECT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.cursorColumn() == kDescriptionColumn + 3; }));
  ShrinkToNotice(session, 20, 70);
  session.Send("GET");  // typed while only the notice shows
  session.StillRunningAfter(200ms);
  EXPECT_TRUE(NoticeShown(session.screen(), 20, 70));
  GrowBackTo(session, edit_);
  session.Send("\r10\r25\r");
  const ScreenSnapshot priced = SettledScreen(session);
  EXPECT_TRUE(priced == priced_) << Differences(priced, priced_);
}

// Many resizes in a row: the notice names the last size, and the screen comes back when that is
// large enough.
TEST_F(ScreenSizeTest, ResizeStormKeepsTheLastSize) {
  PtySession session;
  ASSERT_TRUE(session.PassTitleScreen());
  for (const auto& [rows, columns] : {std::pair{20, 70}, std::pair{30, 60}, std::pair{20, 90}, std::pair{40, 100}})
    session.Resize(rows, columns);
  ShrinkToNotice(session, 25, 79);
  GrowBackTo(session, menu_);
}

// A terminal that reports no room (0x0) or sizes it does not have gets the notice, or the
// screen, and the program goes on; the screen comes back as it was.
TEST_F(ScreenSizeTest, NoRoomAndLyingSizesGetTheNotice) {
  PtySession session;
  ASSERT_TRUE(session.PassTitleScreen());
  const struct {
    int rows, columns;
    const char* row1;  // what the 25x80 emulator shows on its first row; none: the menu
  } sizes[] = {
      {0, 0, "TALLYCRAFTWORK needs at least 80x24 (this terminal is 0x0)."},
      {0, 80, "TALLYCRAFTWORK needs at least 80x24 (this terminal is 80x0)."},
      {1, 1, "T"},
      {25, 80, nullptr},
      {65535, 65535, nullptr},
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    session.ReportSize(size.rows, size.columns);
    if (size.row1 != nullptr) {
      const std::string row1(size.row1);
      EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) {
        return s.Text(1) == row1 + std::string(80 - row1.size(), ' ') && !s.cursorVisible();
      })) << session.screen().Text(1);
    } else {
      EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return ScreenSnapshot::Of(s) == menu_; }))
          << Differences(ScreenSnapshot::Of(session.screen()), menu_);
    }
  }
  session.ReportSize(25, 80);
  GrowBackTo(session, menu_);
  session.Send("5\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}

}  // namespace
