#pragma once
// The five help pages as data: frame position and width, the titled top and bottom rules, and
// the text rows between them.
#include <string_view>
#include <vector>

#include "pricing/screen_id.hpp"

namespace pricing {

// A rule of double lines with a title between two bracket characters:
// corner, `before` × ═, open, blank, title, blank, close, `after` × ═, corner.
struct FrameTitle {
  int before = 0;
  char open = ' ';
  std::string_view title;
  char close = ' ';
  int after = 0;
};

struct HelpPage {
  int indent = 0;  // blanks before the frame
  int width = 0;   // of the frame, both sides included
  FrameTitle top;
  std::vector<std::string_view> lines;  // the text rows, without frame or padding
  FrameTitle bottom;
};

const HelpPage& MainMenuHelpPage();
const HelpPage& CalculatorHelpPage(CalculatorId calculator);

}  // namespace pricing
