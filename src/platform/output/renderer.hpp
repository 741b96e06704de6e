#pragma once
// The screen on an xterm-compatible terminal: each frame is compared with the one the terminal
// shows (screen_damage), and only what changed goes out, in the fewest bytes the frame writer
// finds (frame_writer, row_plan), as one write. Glyphs are the UTF-8 forms of their
// code-page-437 characters, so no cell ever sends a control byte.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/display.hpp"
#include "console/frame.hpp"
#include "platform/output/dialect.hpp"
#include "platform/output/frame_writer.hpp"
#include "platform/output/known_terminal.hpp"
#include "platform/output/output_sink.hpp"
#include "platform/output/screen_view.hpp"

namespace platform {

class Renderer final : public console::Display {
 public:
  Renderer(OutputSink& sink, ColorMode mode, CursorStyle cursorStyle = CursorStyle::Decscusr)
      : sink_(sink), settings_{.mode = mode}, cursorStyle_(cursorStyle) {}

  void Present(const console::Frame& frame) override;
  void NoteScroll() override;
  // One bell goes out with the next frame, however many were asked for since the last one.
  void Bell() override;

  // The last frame again, in full, on a cleared terminal (after a resize or a stop).
  void Repaint();
  // The terminal's size. On one larger than the screen, clears and scrolls leave the cells
  // outside the screen in the terminal's own colours. On one of 24 rows, 24 rows of the screen
  // are shown (screen_view). On one smaller than that, only a one-line notice of the size
  // needed is shown until it is large enough again (a terminal of 0x0, with no room at all,
  // included); then the next frame (or Repaint) draws the screen in full.
  void SetTerminalSize(int rows, int columns);
  // Gives the terminal back: colours, scroll region, cursor shape, the cursor shown where the
  // last frame had it.
  void Restore();
  // Whether runs of one glyph may be sent with REP (CSI n b): only for a terminal that the
  // start-up probe proved to repeat any glyph.
  void SetRepeat(bool on) { settings_.repeat = on; }
  // Whether the terminal fills erased cells in the pen's colours (ErasesInPenColors); until told
  // otherwise it is taken to.
  void SetBackgroundErase(bool on) { settings_.backgroundErase = on; }
  // The cursor style the terminal answered it had at start (a DECSCUSR number): Restore gives
  // back that one instead of the terminal's default.
  void SetCursorStyleFound(int style) { cursorFound_ = style; }
  // What a crash handler sends: the same, with the scroll region reset whatever it is and the
  // cursor below the screen.
  static std::string CrashRestoreBytes(CursorStyle cursorStyle = CursorStyle::Decscusr,
                                       std::optional<int> cursorFound = std::nullopt);

 private:
  void EmitCursor(const console::Frame& frame, std::string& out);
  void ShowNotice(std::string& out);
  // The cells right of the screen back in the terminal's own colours, after a clear in a colour.
  void ClearRightOfTheScreen(std::string& out);
  bool tooSmall() const;
  // The terminal has 24 rows: it shows 24 of the screen's.
  bool viewed() const;

  OutputSink& sink_;
  WriterSettings settings_;
  CursorStyle cursorStyle_;
  std::optional<int> cursorFound_;
  std::optional<console::Frame> last_;
  // The last frame as the terminal shows it: the same, or on 24 rows the rows shown.
  std::optional<console::Frame> lastShown_;
  KnownTerminal known_;
  bool knownShowsLast_ = false;  // known_ has every cell of lastShown_, as the last frame written leaves it
  TerminalModes modes_;
  bool clearFirst_ = true;
  int pendingScrolls_ = 0;
  bool bellPending_ = false;
  bool cursorVisible_ = true;  // not known at start: hide it before the first drawing
  std::optional<console::CursorShape> shape_;
  std::optional<std::pair<int, int>> size_;  // rows, columns; none: not known
  bool noticeShown_ = false;
};

}  // namespace platform
