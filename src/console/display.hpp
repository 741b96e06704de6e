#pragma once
// The display the screen is shown on. The Linux terminal implements it in platform/;
// tests use a recording double.
#include "console/frame.hpp"

namespace console {

class Display {
 public:
  virtual ~Display() = default;
  // Shows the frame. Called before every wait and at the end; the display sends only what
  // changed since the frame it showed last.
  virtual void Present(const Frame& frame) = 0;
  // The text window (rows 1 to 24) scrolled up by one row since the last Present. A display
  // may use this to scroll its own copy instead of redrawing 24 rows.
  virtual void NoteScroll() = 0;
  // Sounds the bell, in order with the output around it.
  virtual void Bell() = 0;
};

}  // namespace console
