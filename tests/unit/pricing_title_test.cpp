// The title screen: its boxes, texts and colours, the Enter prompt on the bar, and the drain
// of keys typed after the Enter.
#include <gtest/gtest.h>

#include "support/pricing_fixture.hpp"

namespace {

using namespace testing_support;

// Runs the whole program on scripted keys and compares the frames captured at the Snap points with
// cells listed by row, column, text and attribute. Top, Side and Bottom build box rows from code
// page 437 double-line bytes, so a box `inner` wide covers inner + 2 columns. A title frame has to
// be snapped before the first Enter in the script, because that Enter goes on to the menu. Each
// script ends with menu choice 5, which lets the run finish.
std::string Top(int inner) { return '\xC9' + std::string(inner, '\xCD') + "\xBB"; }
// The text must not be longer than `inner`: the subtraction is unsigned, so a longer text would
// ask for a huge run of blanks and throw.
std::string Side(const std::string& text, int inner) {
  return "\xBA" + text + std::string(inner - text.size(), ' ') + "\xBA";
}
std::string Bottom(int inner) { return '\xC8' + std::string(inner, '\xCD') + "\xBC"; }

TEST(TitleScreen, DrawsBannerCreditBoxesAndPromptBar) {
  PricingRun run;
  run.keys.Snap().Line("").Snap().Line("5");
  run.Run();
  const console::Frame& title = run.snap(0);

  // Each attribute holds the background in its high hex digit and the foreground in its low one,
  // so 0x1C is light red on blue.
  std::vector<CellsAt> expected = {
      {2, 10, Top(58), 0x1C},
      {10, 10, Bottom(58), 0x1C},
      {3, 30, "Copyright (C) 2026 QUORVELLMERCANTILE.", 0x1E},
      {6, 18, "      --==**( TALLYCRAFTWORK )**==--     ", 0x1F},
      {9, 12, "Version 1.00", 0x13},
      {12, 10, Top(19), 0x4E},
      {17, 10, Bottom(19), 0x4E},
      {13, 15, "Written by", 0x4F},
      {14, 12, "Pricing desk crew", 0x4F},
      {15, 18, "and", 0x4F},
      {16, 12, "Retail tools team", 0x4F},
      {12, 32, Top(19), 0x2E},
      {15, 32, Bottom(19), 0x2E},
      {13, 37, "Written for", 0x20},
      {14, 34, "QUORVELLMERCANTILE", 0x20},
      {12, 54, Top(14), 0x5E},
      {13, 54, Side("  Written in  ", 14), 0x5E},
      {14, 54, Side("   ORNITHEX   ", 14), 0x5E},
      {15, 54, Side("   Compiled   ", 14), 0x5E},
      {16, 54, Side("     With     ", 14), 0x5E},
      {17, 54, Side("  Veldmarrow  ", 14), 0x5E},
      {18, 54, Side("     4.00     ", 14), 0x5E},
      {19, 54, Bottom(14), 0x5E},
      {23, 10, "________________", 0x74},
      {23, 26, "Press  \xAE\xC4\xC4\xC4\xD9  To Continue", 0x71},
      {23, 51, "___________________", 0x74},
      {1, 1, std::string(80, ' '), 0x07},
      {23, 1, std::string(9, ' '), 0x07},
      {24, 1, std::string(80, ' '), 0x07},
      {25, 1, std::string(80, ' '), 0x07},
  };
  // The frame sides, with the banner's blanks inside in the frame's colours.
  for (int row = 3; row <= 9; ++row) {
    // The banner starts at column 10 and is 58 + 2 columns wide, so its right side stands at
    // column 69.
    expected.push_back({row, 10, "\xBA", 0x1C});
    expected.push_back({row, 69, "\xBA", 0x1C});
  }
  expected.push_back({4, 11, std::string(58, ' '), 0x1C});
  for (int row = 13; row <= 16; ++row) expected.push_back({row, 10, "\xBA", 0x4E});
  for (int row = 13; row <= 14; ++row) expected.push_back({row, 52, "\xBA", 0x2E});
  EXPECT_EQ("", Check(title, expected));
  EXPECT_TRUE(title.cursorShown);
  EXPECT_EQ(23, title.cursorRow);
  // The prompt starts at column 26 and is 25 characters long, which puts the cursor on the first
  // underscore after it.
  EXPECT_EQ(51, title.cursorColumn);
}

TEST(TitleScreen, AnyLineGoesOnAndKeysTypedAfterTheEnterAreDrained) {
  PricingRun run;
  // "7" and Enter typed straight after the title's Enter would open a help page.
  run.keys.Type("whatever").Line("").Line("7").Snap().Line("5");
  run.Run();
  // An ASSERT, because the checks below read this snap.
  ASSERT_EQ(1u, run.keys.snaps.size());
  EXPECT_EQ(3, run.snap(0).cursorRow);  // the menu's selection wait
  EXPECT_EQ(2, run.snap(0).cursorColumn);
  EXPECT_EQ("SELECT OPTION BY NUMBER", CellText(run.snap(0), 2, 2, 23));
  EXPECT_EQ(0, run.outcome.exitStatus);
  EXPECT_FALSE(run.keys.ranDry);
}

TEST(TitleScreen, FunctionKeysTypeNothingBeforeTheMenuDefinesThem) {
  PricingRun run;
  run.keys.Fn(1).Fn(5).Snap().Line("").Snap().Line("5");
  run.Run();
  // The 28 cells are the 25 of the prompt and three underscores after it; text typed by F1 or F5
  // would have replaced those and moved the cursor.
  EXPECT_EQ("Press  \xAE\xC4\xC4\xC4\xD9  To Continue___", CellText(run.snap(0), 23, 26, 28));
  EXPECT_EQ(51, run.snap(0).cursorColumn);
  EXPECT_EQ(0, run.outcome.exitStatus);
}

}  // namespace
