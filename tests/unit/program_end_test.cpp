#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/program_end.hpp"
#include "console/program_stop.hpp"
#include "support/program_texts.hpp"
#include "support/screen_text.hpp"

namespace {

using console::Console;
using console::ErrorCode;
using console::Key;
using console::ProgramOutcome;
using testing_support::AllAttribute;
using testing_support::TestConsole;

using testing_support::kKeyPrompt;

// A row's text matches the report of the message, with some address.
void ExpectReport(const std::string& row, const std::string& message) {
  EXPECT_TRUE(std::regex_match(row, std::regex(message + " in module KESTRAVO at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << row;
}

void Fill(Console& console, int row, char mark) {
  console.Locate(row, 1);
  console.screen().PutText(std::string(80, mark));
}

TEST(ErrorReport, NamesTheMessageModuleAndAddress) {
  EXPECT_EQ(console::ErrorReport(ErrorCode::DivisionByZero, 0x00AB0C0D),
            "\r\nDivision by zero in module KESTRAVO at address 00AB:0C0D\r\n");
  EXPECT_EQ(console::ErrorReport(ErrorCode::DeviceIoError, 0xFFFF0000),
            "\r\nDevice I/O error in module KESTRAVO at address FFFF:0000\r\n");
}

// The address is made from the source file's name, which is relative to the source tree, so
// an error shows the same address wherever the program was built.
TEST(ErrorReport, TheAddressDoesNotDependOnTheBuildFolder) {
  EXPECT_STREQ(console::SourcePlace::Here().file, "tests/unit/program_end_test.cpp");
}

// The address names the file by its path inside the source tree, whatever folder the tree was
// built in, and its line.
TEST(ErrorReport, TheAddressDoesNotDependOnWhereTheTreeWasBuilt) {
  using console::ErrorAddress;
  using console::SourcePlace;
  const std::uint32_t here = ErrorAddress(SourcePlace{"/home/kim/tallycraftwork/src/console/screen.cpp", 77});
  EXPECT_EQ(ErrorAddress(SourcePlace{"/tmp/build-2/src/console/screen.cpp", 77}), here);
  EXPECT_EQ(ErrorAddress(SourcePlace{"src/console/screen.cpp", 77}), here);
  EXPECT_EQ(ErrorAddress(SourcePlace{"/srv/src/checkouts/src/console/screen.cpp", 77}), here);
  EXPECT_EQ(here & 0xFFFF, 77u);
  EXPECT_NE(ErrorAddress(SourcePlace{"/tmp/build-2/src/console/number.cpp", 77}), here);
  EXPECT_NE(ErrorAddress(SourcePlace{"/tmp/build-2/src/console/screen.cpp", 78}), here);
}

TEST(ProgramEnd, AnErrorAfterAnInputIsReportedBelowTheEnterRow) {
  TestConsole t;
  t.keys.Line("0").Type("k");  // a key typed ahead is discarded by the key prompt
  const ProgramOutcome outcome = t.Run([](Console& c) {
    c.SetColor(15, 1);
    c.ClearScreen();
    for (int row = 10; row <= 12; ++row) Fill(c, row, 'x');
    c.Locate(9, 20);
    c.PromptInputNumber("$");
    console::RaiseError(ErrorCode::DivisionByZero);
  });
  EXPECT_EQ(outcome.exitStatus, 0);
  const std::string row10 = t.Row(10);
  ExpectReport(row10.substr(0, row10.find('x')), "Division by zero");
  EXPECT_EQ(row10.substr(56), std::string(24, 'x'));  // the rest of the row stays
  EXPECT_EQ(t.Attr(10, 1), 0x1F);                     // console output keeps the cells' colours
  EXPECT_EQ(t.Row(11), std::string(80, 'x'));
  EXPECT_EQ(t.Row(12), std::string(kKeyPrompt) + std::string(80 - kKeyPrompt.size(), 'x'));
  EXPECT_TRUE(t.keys.ranDry);  // the wait did not take the key typed before the prompt
}

TEST(ProgramEnd, ALineTypedAheadOntoTheNextRowIsReportedBelowThatRow) {
  // The whole line and its Enter wait together: the editor never waits with its cursor on
  // row 6, yet Enter is pressed there.
  TestConsole t;
  t.keys.Line("1234567890");
  t.Run([](Console& c) {
    c.ClearScreen();
    c.Locate(5, 75);
    c.PromptInputNumber("");
    console::RaiseError(ErrorCode::Overflow);
  });
  EXPECT_EQ(t.Cells(6, 1, 4), "7890");
  ExpectReport(t.Row(7), "Overflow");
  EXPECT_EQ(t.Row(9), kKeyPrompt);
}

TEST(ProgramEnd, LocateToRowTwentyFiveWithTheKeyLineOnIsReportedAtRowTwo) {
  TestConsole t;
  t.keys.Press(Key::Char(20)).Line("1");
  const ProgramOutcome outcome = t.Run([](Console& c) {
    c.Locate(3, 2);
    c.PromptInputText("");  // Ctrl+T turns the key line on
    c.ClearScreen();
    c.Locate(25, 1);
    c.screen().PutText("never written");
  });
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(t.Row(1), "");
  ExpectReport(t.Row(2), "Illegal function call");
  EXPECT_EQ(t.Row(3), "");
  EXPECT_EQ(t.Row(4), kKeyPrompt);
  EXPECT_EQ(t.Row(25), "");  // blanked by the end
}

TEST(ProgramEnd, BreakFollowsTheTypedText) {
  TestConsole t;
  t.keys.Type("12345").Press(Key::Scan(console::scan::Home)).Press(Key::Scan(console::scan::Right)).Press(Key::Char(3));
  t.keys.Type("after");
  bool returned = false;
  const ProgramOutcome outcome = t.Run([&](Console& c) {
    c.ClearScreen();
    c.Locate(3, 2);
    c.PromptInputText("");
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(t.Row(3), " 12345*Break*");
  EXPECT_EQ(t.Row(4), kKeyPrompt);
  EXPECT_TRUE(t.keys.ranDry);
  EXPECT_TRUE(t.display.last.cursorShown);
  EXPECT_EQ(t.display.last.cursorRow, 5);
  EXPECT_EQ(t.display.last.cursorColumn, 1);
}

TEST(ProgramEnd, CtrlBreakWaitingWhenAnEditStartsBreaksThere) {
  TestConsole t;
  t.keys.Press(Key::CtrlBreak());
  t.Run([](Console& c) {
    c.ClearScreen();
    c.Locate(3, 2);
    c.screen().PutText("2");
    c.LineInput("");
  });
  EXPECT_EQ(t.Row(3), " 2*Break*");
}

TEST(ProgramEnd, RedirectedStreamsGetNoKeyPrompt) {
  console::ConsoleOptions options;
  options.keyPromptWanted = false;
  TestConsole t(options);
  t.keys.Press(Key::Char(3));
  const ProgramOutcome outcome = t.Run([](Console& c) {
    c.ClearScreen();
    c.LineInput("");
  });
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(t.Row(1), "*Break*");
  EXPECT_EQ(t.Row(2), "");
  EXPECT_EQ(t.keys.waits, 0);  // nothing waited for a key after the break
  EXPECT_FALSE(t.keys.ranDry);
}

TEST(ProgramEnd, TheQuitChoiceLeavesTheScreenAndShowsTheCursor) {
  TestConsole t;
  const ProgramOutcome outcome = t.Run([](Console& c) {
    c.SetColor(7, 0);
    c.ClearScreen();
    c.SetColor(15, 9);
    c.ClearScreen();
    c.SetColor(7, 0);
    c.ClearScreen();
    c.SetColor(15, 9);
    c.PutLine(std::string(79, 'q'));
    c.EndProgram();
  });
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_TRUE(AllAttribute(t.frame(), 1, 1, 79, 0x1F));
  EXPECT_EQ(t.Attr(1, 80), 0x07);
  EXPECT_EQ(t.Row(2), "");
  EXPECT_TRUE(AllAttribute(t.frame(), 25, 1, 80, 0x07));
  EXPECT_EQ(t.display.last, t.frame());  // the end is presented
  EXPECT_TRUE(t.display.last.cursorShown);
  EXPECT_EQ(t.CursorRow(), 2);
  EXPECT_EQ(t.CursorColumn(), 1);
  EXPECT_EQ(t.keys.waits, 0);
}

TEST(ProgramEnd, RowTwentyFiveIsBlankInWhiteOnBlackWhateverTheColors) {
  TestConsole t;
  t.Run([](Console& c) {
    c.SetColor(15, 9);
    c.ClearScreen();
    c.Locate(25, 1);
    c.screen().PutText("bar");
    c.EndProgram();
  });
  EXPECT_EQ(t.Row(25), "");
  EXPECT_TRUE(AllAttribute(t.frame(), 25, 1, 80, 0x07));
  EXPECT_EQ(t.Attr(24, 1), 0x1F);
  EXPECT_EQ(t.console.screen().attribute(), 0x07);
}

TEST(ProgramEnd, ThePrinterIsClosedOnEveryWayOut) {
  struct Case {
    const char* name;
    void (*end)(Console&);
  };
  const Case cases[] = {
      {"quit", [](Console& c) { c.EndProgram(); }},
      {"error", [](Console&) { console::RaiseError(ErrorCode::Overflow); }},
      {"break", [](Console& c) { c.LineInput(""); }},
      {"returning", [](Console&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.Run([&](Console& console) {
      console.PrinterPut("x");
      c.end(console);
    });
    EXPECT_EQ(t.printer.closes, 1);
  }
}

TEST(ProgramEnd, APrinterFailureIsReportedBelowTheInput) {
  TestConsole t;
  t.printer.failOpen = console::PrinterFailure::OutOfPaper;
  t.keys.Line("Y");
  const ProgramOutcome outcome = t.Run([](Console& c) {
    c.ClearScreen();
    c.Locate(5, 1);
    c.PromptInputText("PRINT THIS ITEM ? (Y/N) ");
    c.PrinterPut("x");
  });
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(t.Row(5), "PRINT THIS ITEM ? (Y/N) Y");
  ExpectReport(t.Row(6), "Out of paper");
  EXPECT_EQ(t.Row(7), "");
  EXPECT_EQ(t.Row(8), kKeyPrompt);
}

TEST(Printing, TheScreenIsShownBeforeABytePrints) {
  TestConsole t;
  t.console.screen().PutText("Ready the printer");
  t.console.PrinterPut("x");
  EXPECT_GE(t.display.presents, 1);
  EXPECT_EQ(testing_support::RowText(t.display.last, 1), "Ready the printer");
  EXPECT_EQ(t.printer.text(), "x");
}

TEST(ProgramEnd, ATerminationSignalEndsWithItsStatus) {
  TestConsole t;
  t.keys.Type("ab").Press(Key::Terminated(15));
  const ProgramOutcome outcome = t.Run([](Console& c) {
    c.PrinterPut("x");
    c.LineInput("");
  });
  EXPECT_EQ(outcome.exitStatus, 128 + 15);
  EXPECT_EQ(outcome.signal, 15);
  EXPECT_EQ(t.printer.closes, 1);
  EXPECT_EQ(t.display.last, t.frame());
  EXPECT_EQ(t.Row(1), "");  // stopped at once: no report, no key prompt
  EXPECT_EQ(t.Row(2), "");
  EXPECT_EQ(t.Row(3), "");
}

// A screen that can no longer be written ends the run at once with status 1: the printer's
// list finished, no report, no key prompt; also when it is found at the key prompt.
TEST(ProgramEnd, ALostScreenEndsWithStatusOne) {
  for (const bool atTheKeyPrompt : {false, true}) {
    SCOPED_TRACE(atTheKeyPrompt ? "at the key prompt" : "at an input");
    TestConsole t;
    if (atTheKeyPrompt) t.keys.Press(Key::Char(3));
    t.keys.Press(Key::ScreenLost());
    const ProgramOutcome outcome = t.Run([](Console& c) {
      c.PrinterPut("x");
      c.LineInput("");
    });
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_TRUE(outcome.screenLost);
    EXPECT_EQ(t.printer.closes, 1);
    EXPECT_EQ(t.printer.text(), "x");
  }
}

TEST(ProgramEnd, AnyKeyEndsTheKeyPromptEvenOneTheEditorWouldDiscard) {
  // After the break, the key prompt's wait gets Alt+Backspace (a key no input knows); a
  // signal behind it shows whether the wait went on.
  struct UnlistedAfterBreak final : console::KeySource {
    int waits = 0;
    Key WaitKey() override {
      ++waits;
      return waits == 1 ? Key::Char(3) : waits == 2 ? Key::Unlisted() : Key::Terminated(1);
    }
    std::optional<Key> PollKey() override { return std::nullopt; }
  } keys;
  testing_support::RecordingDisplay display;
  testing_support::RecordingPrinter printer;
  Console console(display, keys, printer);
  const ProgramOutcome outcome = console::RunProgram(console, [](Console& c) { c.LineInput(""); });
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(keys.waits, 2);
}

TEST(ProgramEnd, ASignalDuringTheKeyPromptStillEndsWithItsStatus) {
  // The key prompt's wait is the first read after the break discarded the queue.
  struct SignalAfterBreak final : console::KeySource {
    int waits = 0;
    Key WaitKey() override { return ++waits == 1 ? Key::Char(3) : Key::Terminated(1); }
    std::optional<Key> PollKey() override { return std::nullopt; }
  } keys;
  testing_support::RecordingDisplay display;
  testing_support::RecordingPrinter printer;
  Console console(display, keys, printer);
  const ProgramOutcome outcome = console::RunProgram(console, [](Console& c) { c.LineInput(""); });
  EXPECT_EQ(outcome.exitStatus, 129);
  EXPECT_EQ(outcome.signal, 1);
}

}  // namespace
