#pragma once
// The screen on an xterm-compatible terminal: each frame is compared with the one the terminal
// shows, and only what changed goes out, as one write, with short cursor moves. Glyphs are the
// UTF-8 forms of their code-page-437 characters, so no cell ever sends a control byte.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.hpp"
#include "console/frame.hpp"

namespace platform {

// Where the renderer's bytes go: the terminal in the program, a recorder in tests.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // One call per frame.
  virtual void Write(std::string_view bytes) = 0;
};

enum class ColorMode : std::uint8_t { Ansi16, Truecolor };

// Truecolor when the COLORTERM value says the terminal has it; the 16 ANSI colours otherwise.
ColorMode ColorModeFor(const char* colorterm);

class Renderer final : public console::Display {
 public:
  Renderer(OutputSink& sink, ColorMode mode) : sink_(sink), mode_(mode) {}

  void Present(const console::Frame& frame) override;
  void NoteScroll() override;
  void Bell() override;

  // The last frame again, in full, on a cleared terminal (after a resize or a stop).
  void Repaint();
  // The terminal's size. On one larger than the screen, clears and scrolls leave the cells
  // outside the screen in the terminal's own colours.
  void SetTerminalSize(int rows, int columns);
  // Gives the terminal back: colours, scroll region, cursor shape, the cursor shown where the
  // last frame had it.
  void Restore();
  // Whether runs of one glyph may be sent with REP (CSI n b): only for a terminal that the
  // start-up probe proved to repeat any glyph.
  void SetRepeat(bool on) { repeat_ = on; }
  // What a crash handler sends: the same, with the cursor below the screen.
  static std::string_view CrashRestoreBytes();

 private:
  struct Shown {
    console::Cell cell;
    bool known = false;
  };
  // What the terminal shows as far as the renderer knows: its cells, its cursor and its pen.
  // Row and column 0 where unknown; column 81: past the edge, where a relative move is not to be
  // trusted.
  struct Known {
    std::array<Shown, console::kRows * console::kColumns> cells{};
    int row = 0, column = 0;
    std::optional<std::uint8_t> pen;  // the attribute the terminal writes in
  };

  void EmitScrolls(const console::Frame& frame, std::string& out);
  void EmitCells(const console::Frame& frame, std::string& out);
  void EmitRow(const console::Frame& frame, int row, std::string& out);
  void EmitTail(const console::Frame& frame, int row, int column, std::string& out);
  void ClearScreen(std::uint8_t attribute, std::string& out, bool resetPen = false);
  void EmitCursor(const console::Frame& frame, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  // resetPen: all of the terminal's pen is reset first, whatever the renderer knows of it.
  void SetAttribute(std::uint8_t attribute, std::string& out, bool resetPen = false);
  bool Shows(const console::Frame& frame, int row, int column) const;
  Shown& shown(int row, int column) {
    return known_.cells[static_cast<std::size_t>((row - 1) * console::kColumns + column - 1)];
  }
  const Shown& shown(int row, int column) const {
    return known_.cells[static_cast<std::size_t>((row - 1) * console::kColumns + column - 1)];
  }

  OutputSink& sink_;
  ColorMode mode_;
  std::optional<console::Frame> last_;
  Known known_;
  bool clearFirst_ = true;
  int pendingScrolls_ = 0;
  int pendingBells_ = 0;
  bool regionSet_ = false;
  bool largerTerminal_ = false;
  bool repeat_ = false;
  bool cursorVisible_ = true;  // not known at start: hide it before the first drawing
  std::optional<console::CursorShape> shape_;
};

}  // namespace platform
