// The printer channel's byte rules against a recording printer, and its failures.
#include "console/printer.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "console/program_stop.hpp"
#include "support/doubles.hpp"

namespace {

using console::ErrorCode;
using console::PrinterChannel;
using console::PrinterFailure;
using console::ProgramStop;
using testing_support::RecordingPrinter;

// Drives the printer channel over device doubles and checks the exact bytes, the column it keeps,
// and how often the device is opened, closed and told that a job ended. The first tests set out
// the layout: Tab counts positions from 1 while the column counts from 0, a line holds 80
// positions, and a text or plain number without room moves whole while a picture is broken. The
// later tests make the device return a failure, which the channel has to turn into a ProgramStop
// carrying the matching error code or signal.
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Chars(int n, char c = 'x') { return std::string(static_cast<std::size_t>(n), c); }

// `column` is the number of positions filled on the current line when `run` is done, so 0 means
// the start of a line and Tab(n) leaves n - 1.
struct ByteCase {
  const char* name;
  std::function<void(PrinterChannel&)> run;
  std::string bytes;
  int column;
};

TEST(PrinterChannelTest, ItemsTabsAndLineEndsBecomeTheseBytes) {
  const std::vector<ByteCase> cases = {
      {"a price list item line",
       [](PrinterChannel& p) {
         p.Tab(1);
         p.Put("WIDGET");
         // WIDGET fills 6 positions, so 21 blanks bring the column to 27 and the picture starts at
         // position 28.
         p.Tab(28);
         p.Put("##,###.##", 19.99F);
         p.Tab(44);
         // A plain number prints a blank in the sign's place and another after its digits, hence "
         // 25 %".
         p.Put(25.0F);
         p.Put("%");
         p.Tab(54);
         p.Put("##,###.##", 5.0F);
         p.Tab(65);
         p.Put("##,###.##", 24.99F);
         p.EndLine();
       },
       "WIDGET" + Spaces(21) + "    19.99" + Spaces(7) + " 25 %" + Spaces(5) + "     5.00" + Spaces(2) + "    24.99\r\n",
       0},
      {"empty text between a tab and a picture",
       [](PrinterChannel& p) {
         p.Put("ABCDEF");
         p.Tab(28);
         // Had the empty text counted as an item that moves the column, the picture would not end
         // at 27 + 9 = 36.
         p.Put("");
         p.Put("##,###.##", 19.99F);
       },
       "ABCDEF" + Spaces(21) + "    19.99", 36},
      {"79 characters and a line end do not wrap",
       [](PrinterChannel& p) {
         p.Put(Chars(79, '='));
         p.EndLine();
       },
       Chars(79, '=') + "\r\n", 0},
      {"80 characters wrap, and the line end adds an empty line",
       [](PrinterChannel& p) {
         // The 80th character already brings a CR LF, so EndLine ends a second, empty line.
         p.Put(Chars(80));
         p.EndLine();
       },
       Chars(80) + "\r\n\r\n", 0},
      {"a long item at column 0 is not moved but wraps",
       [](PrinterChannel& p) {
         p.Put(Chars(81));
         p.EndLine();
       },
       Chars(80) + "\r\nx\r\n", 0},
      {"a text that does not fit moves whole to the next line",
       [](PrinterChannel& p) {
         // 75 + 8 passes 80, so the whole text moves; the 5 characters of the next case end
         // exactly at 80 and stay.
         p.Put(Chars(75));
         p.Put("ABCDEFGH");
       },
       Chars(75) + "\r\nABCDEFGH", 8},
      {"a text that just fits fills the line and wraps",
       [](PrinterChannel& p) {
         p.Put(Chars(75));
         p.Put("ABCDE");
       },
       Chars(75) + "ABCDE\r\n", 0},
      {"a plain number's blank counts in the room test",
       [](PrinterChannel& p) {
         // " 12345 " is 7 wide and 74 + 7 = 81; without the trailing blank it would still fit.
         p.Put(Chars(74));
         p.Put(12345.0F);
       },
       Chars(74) + "\r\n 12345 ", 7},
      {"a plain number and a percent sign",
       [](PrinterChannel& p) {
         p.Put(-12.5F);
         p.Put("%");
       },
       "-12.5 %", 7},
      {"a picture is not moved but broken at the 80th position",
       [](PrinterChannel& p) {
         // The number is too big for its picture, so it prints in full behind a "%". From column
         // 69 there is room for 11 of its 13 characters, and "00" goes to the next line.
         p.Tab(70);
         p.Put("##,###.##", 1234567.0F);
         p.EndLine();
       },
       Spaces(69) + "%1,234,567.\r\n00\r\n", 0},
      {"a tab to a passed column starts a new line",
       [](PrinterChannel& p) {
         // Position 28 is already passed at column 42, so the tab ends the line and writes 27
         // blanks on the new one.
         p.Put(Chars(42));
         p.Tab(28);
       },
       Chars(42) + "\r\n" + Spaces(27), 27},
      {"a tab to the current column writes nothing",
       [](PrinterChannel& p) {
         p.Put(Chars(27));
         p.Tab(28);
       },
       Chars(27), 27},
      {"tabs below 1 go to the start, beyond 80 wrap round",
       [](PrinterChannel& p) {
         // Tab(0) counts as position 1, which is passed, so a new line starts. Tab(-5) then finds
         // itself there already and writes nothing, and Tab(83) wraps to position 3, two blanks
         // on.
         p.Put("AB");
         p.Tab(0);
         p.Tab(-5);
         p.Tab(83);
       },
       "AB\r\n  ", 2},
      {"CR resets the column, other control bytes do not move it",
       [](PrinterChannel& p) {
         // D follows the CR at column 0 and E makes it 2, as the two control bytes between them do
         // not count. The literal is split because E is a hex digit and would join the \x1b
         // escape.
         p.Put("ABC\rD\x07\x1b" "E");
       },
       "ABC\rD\x07\x1b" "E", 2},
      {"code-page-437 bytes pass unchanged",
       [](PrinterChannel& p) { p.Put("\xc9\xcd\xbb\xff"); },
       "\xc9\xcd\xbb\xff", 4},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device and channel for each case, since the column and the recorded bytes carry over
    // from one call to the next.
    RecordingPrinter device;
    PrinterChannel channel(device);
    c.run(channel);
    EXPECT_EQ(device.text(), c.bytes);
    EXPECT_EQ(channel.column(), c.column);
    EXPECT_EQ(device.opens, 1);
  }
}

TEST(PrinterChannelTest, EmptyTextWritesNothingAndOpensNothing) {
  RecordingPrinter device;
  PrinterChannel channel(device);
  // The column is 0, so position 1 is reached without a blank. The device is opened by the first
  // byte, not by a call, and ending or closing an unopened channel does not reach it.
  channel.Tab(1);
  channel.Put("");
  channel.EndJob();
  channel.Close();
  EXPECT_EQ(device.opens, 0);
  EXPECT_EQ(device.jobsEnded, 0);
  EXPECT_EQ(device.closes, 0);
  EXPECT_FALSE(channel.isOpen());
}

TEST(PrinterChannelTest, OpensOnceAndHandsOverEachByteAfterTheCallback) {
  RecordingPrinter device;
  std::vector<std::size_t> seenBefore;
  // Records how many bytes the device held at each callback. A, B, CR, LF and C give 0 to 4, so
  // the callback runs once per byte, before that byte is written.
  PrinterChannel channel(device, [&] { seenBefore.push_back(device.bytes.size()); });
  channel.NameJob("MARKUP ON COST");
  channel.Put("AB");
  channel.EndLine();
  channel.EndJob();
  channel.Put("C");
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.jobName, "MARKUP ON COST");
  // The job ended after four bytes: "AB" and its CR LF.
  EXPECT_EQ(device.jobEnds, std::vector<std::size_t>{4});
  EXPECT_EQ(seenBefore, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(channel.column(), 1);  // the column outlives the job
  channel.Close();
  channel.Close();
  EXPECT_EQ(device.closes, 1);
}

// Runs the action and returns the error code of the ProgramStop it throws. If nothing is thrown,
// the test is marked failed and goes on with a code that is not in kFailures, so the caller's
// comparison fails too.
ErrorCode StopCode(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.reason, ProgramStop::Reason::Error);
    return stop.code;
  }
  ADD_FAILURE() << "the printer failure did not end the program";
  return ErrorCode::IllegalFunctionCall;
}

struct FailureCase {
  PrinterFailure failure;
  ErrorCode code;
  const char* message;
};
// PrinterFailure::Stopped is not listed because it ends the program by a signal instead of an
// error code; the last test covers it.
const std::vector<FailureCase> kFailures = {
    {PrinterFailure::DeviceUnavailable, ErrorCode::DeviceUnavailable, "Device unavailable"},
    {PrinterFailure::DeviceTimeout, ErrorCode::DeviceTimeout, "Device timeout"},
    {PrinterFailure::OutOfPaper, ErrorCode::OutOfPaper, "Out of paper"},
    {PrinterFailure::DeviceFault, ErrorCode::DeviceFault, "Device fault"},
    {PrinterFailure::DeviceIoError, ErrorCode::DeviceIoError, "Device I/O error"},
};

TEST(PrinterChannelTest, EveryDeviceFailureEndsTheProgramWithItsErrorAndKeepsTheBytesBefore) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.message);
    {
      RecordingPrinter device;
      // The open fails on the first Put, so no byte is written and Close has nothing to close.
      device.failOpen = c.failure;
      PrinterChannel channel(device);
      EXPECT_EQ(StopCode([&] { channel.Put("MARKUP ON COST"); }), c.code);
      EXPECT_TRUE(device.bytes.empty());
      EXPECT_FALSE(channel.isOpen());
      channel.Close();
      EXPECT_EQ(device.closes, 0);
    }
    {
      RecordingPrinter device;
      // Nine bytes are accepted: the six of MARKUP and three of the 21 blanks the tab needs. The
      // failure thus strikes inside the tab, and the opened device must still be closed once.
      device.failAtByte = 9;
      device.failure = c.failure;
      PrinterChannel channel(device);
      EXPECT_EQ(StopCode([&] {
                  channel.Put("MARKUP");
                  channel.Tab(28);
                }),
                c.code);
      EXPECT_EQ(device.text(), "MARKUP   ");
      channel.Close();
      EXPECT_EQ(device.closes, 1);
    }
    EXPECT_EQ(console::ErrorMessage(c.code), c.message);
  }
}

// A spooled printer that cannot complete its job.
class UnfinishablePrinter final : public console::PrinterDevice {
 public:
  explicit UnfinishablePrinter(PrinterFailure failure) : failure_(failure) {}
  std::optional<PrinterFailure> Open() override { return std::nullopt; }
  std::optional<PrinterFailure> Write(std::uint8_t) override { return std::nullopt; }
  // The one call that fails, so the stop can come only from ending the job.
  std::optional<PrinterFailure> EndJob() override { return failure_; }
  void Close() override {}

 private:
  PrinterFailure failure_;
};

TEST(PrinterChannelTest, JobThatCannotBeFinishedEndsTheProgram) {
  UnfinishablePrinter device(PrinterFailure::DeviceIoError);
  PrinterChannel channel(device);
  channel.EndJob();  // not open yet: nothing to finish
  channel.Put("X");
  EXPECT_EQ(StopCode([&] { channel.EndJob(); }), ErrorCode::DeviceIoError);
}

}  // namespace

namespace {

// A device that gave up a wait for a termination signal: the channel ends the program by that
// signal, not with a run-time error.
TEST(PrinterChannelStopTest, StoppedDeviceEndsTheProgramByItsSignal) {
  testing_support::RecordingPrinter device;
  // The first byte, A, is accepted and the second, B, meets the stop.
  device.failAtByte = 1;
  device.failure = console::PrinterFailure::Stopped;
  // The signal that the ProgramStop has to carry on.
  device.stoppedBy = SIGHUP;
  console::PrinterChannel channel(device);
  channel.Put("A");
  try {
    channel.Put("B");
    FAIL() << "the stop did not end the program";
  } catch (const console::ProgramStop& stop) {
    EXPECT_EQ(stop.reason, console::ProgramStop::Reason::Signal);
    EXPECT_EQ(stop.signal, SIGHUP);
  }
}

}  // namespace
