// A scripted session through every screen, run under valgrind's memcheck by run_memcheck.sh:
// the title, the menu and its help page, all four calculators with an item each (one printed
// to the recording printer, three entered through their help pages), a Ctrl+T round trip, the
// quit screen; and a run that ends with an error report. Every frame then goes through the
// terminal renderer as well, so its buffers are checked too.
#include <gtest/gtest.h>

#include <string>

#include "platform/output/renderer.hpp"
#include "support/pricing_fixture.hpp"
#include "support/program_texts.hpp"

namespace {

using namespace testing_support;

class StringSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override { written += bytes; }
  std::string written;
};

constexpr Key kCtrlT = Key::Char(20);

TEST(MemcheckSession, EveryScreenThenQuit) {
  PricingRun run;
  PastTitle(run.keys).Line("6").Snap().Line("").Pause();                          // the menu's help page
  run.keys.Line("1").Line("Y").Snap().Line("").Pause();                           // printed copy, printer ready
  run.keys.Line("7").Snap().Line("").Pause();                                     // its help from the description
  run.keys.Line("WIDGET").Line("19.99").Line("25").Snap().Line("Y").Line("N");    // printed item
  // The printed copy asked for above still holds: each item is offered to the printer.
  run.keys.Line("8").Snap().Line("").Pause().Line("A").Line("60").Line("100").Snap().Line("Y").Line("N");
  run.keys.Line("9").Snap().Line("").Pause().Line("B").Line("75").Line("100").Snap().Line("Y").Line("N");
  run.keys.Line("10").Snap().Line("").Snap();
  run.keys.Press(kCtrlT).Snap().Press(kCtrlT).Snap();                             // the key line on and off
  run.keys.Line("C").Line("50").Line("100").Line("10").Snap().Line("Y").Line("N");
  run.keys.Line("5");
  run.Run();

  EXPECT_EQ(0, run.outcome.exitStatus);
  EXPECT_FALSE(run.keys.ranDry);
  EXPECT_NE(std::string::npos, run.printed().find("WIDGET"));
  EXPECT_EQ("YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE", CellText(run.last(), 1, 10, 60));
  ASSERT_EQ(run.keys.snaps.size(), 14u);
  const std::string barBefore = CellText(run.snap(10), 25, 1, 80);
  EXPECT_NE(barBefore, CellText(run.snap(11), 25, 1, 80)) << "Ctrl+T shows the key line";
  EXPECT_EQ(barBefore, CellText(run.snap(12), 25, 1, 80)) << "and Ctrl+T again takes it away";

  for (const platform::ColorMode mode : {platform::ColorMode::Ansi16, platform::ColorMode::Truecolor}) {
    StringSink sink;
    platform::Renderer renderer(sink, mode);
    for (const console::Frame& frame : run.keys.snaps) {
      renderer.NoteScroll();
      renderer.Present(frame);
    }
    renderer.Repaint();
    renderer.Present(run.last());
    renderer.Restore();
    EXPECT_FALSE(sink.written.empty());
  }
}

TEST(MemcheckSession, ErrorReportEndsTheRun) {
  PricingRun run(/*keyPrompt=*/true);
  PastTitle(run.keys).Line("2").Line("N").Line("A").Line("5").Line("0");  // a selling price of 0
  run.Run();
  EXPECT_EQ("Division by zero", CellText(run.last(), 10, 1, 16));
  EXPECT_EQ(kKeyPrompt, CellText(run.last(), 12, 1, 31));
}

}  // namespace
