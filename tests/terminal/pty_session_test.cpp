// The pty session itself: a wait that times out fails the test once, with the screen it saw,
// and leaves the session failed, so that the waits after it cost nothing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/pty_session.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::PtySession;
using Clock = std::chrono::steady_clock;

TEST(PtySessionTest, ATimedOutWaitFailsOnceWithTheScreenAndLaterWaitsReturnAtOnce) {
  PtySession session;
  // Runs before failures are intercepted, so a missing title screen stops the test itself; the
  // message checks at the end rely on this screen.
  ASSERT_TRUE(session.WaitForInputAt(23, 51)) << "the title screen waits for Enter";

  ::testing::TestPartResultArray failures;
  // Both start true, so the checks below pass only if the waits really returned false.
  bool firstHeld = true, laterHeld = true;
  std::optional<testing_support::ExitStatus> exit;
  Clock::duration later{};
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    firstHeld = session.WaitForText(1, "never shown", 300ms);
    const auto start = Clock::now();
    // Each `||` goes on only after a false result, so all four waits run only if every one fails;
    // a single true ends the chain and shows in laterHeld.
    laterHeld = session.WaitForText(2, "never shown either") || session.WaitForInputAt(1, 1) ||
                session.WaitForMainMenu() || session.PassTitleScreen();
    exit = session.WaitForExit();
    later = Clock::now() - start;
  }
  // The reporter's scope has ended: from here failed expectations count against this test instead
  // of landing in `failures`.
  EXPECT_FALSE(firstHeld);
  EXPECT_FALSE(laterHeld);
  EXPECT_FALSE(exit.has_value());
  EXPECT_TRUE(session.failed());
  // One second bounds all five later calls together.
  EXPECT_LT(later, 1s) << "the waits after the timeout waited";
  // Must be an ASSERT, as reading result 0 of an empty array would abort the program.
  ASSERT_EQ(failures.size(), 1) << "only the wait that timed out fails";
  const std::string message = failures.GetTestPartResult(0).message();
  EXPECT_NE(message.find("300 ms"), std::string::npos) << message;
  EXPECT_NE(message.find("TALLYCRAFTWORK"), std::string::npos) << "the screen it saw: " << message;
  EXPECT_NE(message.find("Press  «───┘  To Continue"), std::string::npos) << message;
  EXPECT_NE(message.find("the cursor at row 23, column 51, shown"), std::string::npos) << message;
}

}  // namespace
