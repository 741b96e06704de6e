// Bytes the program writes to the terminal for everyday frames of the real menu: the first draw,
// one typed character, every typed character, one scroll of the text window; and write() calls
// per frame. Prints the figures, for both colour modes with REP off and on; asserts nothing.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "platform/output/renderer.hpp"
#include "pricing/flow.hpp"
#include "support/doubles.hpp"

namespace {

using console::Frame;
using console::Key;

class CountingSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override {
    ++writes;
    this->bytes += bytes.size();
  }
  std::size_t writes = 0;
  std::size_t bytes = 0;
};

struct FrameFigures {
  std::size_t bytes = 0;
  std::size_t writes = 0;
  int scrolls = 0;
  Frame frame;
};

// Passes everything to the renderer and notes what each frame cost.
class MeasuringDisplay final : public console::Display {
 public:
  MeasuringDisplay(platform::Renderer& renderer, CountingSink& sink) : renderer_(renderer), sink_(sink) {}
  void Present(const Frame& frame) override {
    const std::size_t bytes = sink_.bytes, writes = sink_.writes;
    renderer_.Present(frame);
    frames.push_back({sink_.bytes - bytes, sink_.writes - writes, scrolls_, frame});
    scrolls_ = 0;
  }
  void NoteScroll() override {
    ++scrolls_;
    renderer_.NoteScroll();
  }
  void Bell() override { renderer_.Bell(); }
  std::vector<FrameFigures> frames;

 private:
  platform::Renderer& renderer_;
  CountingSink& sink_;
  int scrolls_ = 0;
};

// Keys in order; each wait notes how many frames had been presented before it, and the key it
// got.
class WaitingKeys final : public console::KeySource {
 public:
  WaitingKeys(std::string_view typed, const MeasuringDisplay& display) : display_(display) {
    for (const char c : typed) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
  }
  Key WaitKey() override {
    framesAtWait.push_back(display_.frames.size());
    if (keys_.empty()) return Key::CtrlBreak();
    const Key key = keys_.front();
    keys_.pop_front();
    keyAtWait.push_back(key);
    return key;
  }
  std::optional<Key> PollKey() override { return std::nullopt; }
  std::vector<std::size_t> framesAtWait;
  std::vector<Key> keyAtWait;

 private:
  std::deque<Key> keys_;
  const MeasuringDisplay& display_;
};

bool RowHas(const Frame& frame, int row, std::string_view text) {
  std::string line;
  for (int c = 1; c <= console::kColumns; ++c) line += static_cast<char>(frame.at(row, c).character);
  return line.find(text) != std::string::npos;
}

std::size_t FullDrawBytes(const Frame& frame, platform::ColorMode mode, bool repeat) {
  CountingSink sink;
  platform::Renderer renderer(sink, mode);
  renderer.SetRepeat(repeat);
  renderer.Present(frame);
  return sink.bytes;
}

void Measure(platform::ColorMode mode, bool repeat) {
  CountingSink sink;
  platform::Renderer renderer(sink, mode);
  renderer.SetRepeat(repeat);
  MeasuringDisplay display(renderer, sink);
  // Enter at the title; at the menu "1,2" and Enter again and again until the answers reach
  // the bottom of the text window and scroll it.
  std::string typed = "\r";
  for (int i = 0; i < 14; ++i) typed += "1,2\r";
  WaitingKeys keys(typed, display);
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  console::RunProgram(console, pricing::Run);

  // The menu's first wait: the first whose screen shows the menu.
  std::size_t menuWait = 0;
  while (menuWait < keys.framesAtWait.size() &&
         !RowHas(display.frames[keys.framesAtWait[menuWait] - 1].frame, 2, "SELECT OPTION BY NUMBER"))
    ++menuWait;
  const std::string name = std::string(mode == platform::ColorMode::Ansi16 ? "16 ANSI" : "24-bit") + " colours, REP " +
                           (repeat ? "on" : "off");
  if (menuWait + 1 >= keys.framesAtWait.size()) {
    std::printf("%s: the menu was not reached\n", name.c_str());
    return;
  }
  const std::size_t menuFrames = keys.framesAtWait[menuWait];
  std::size_t fromTitle = 0;
  for (std::size_t i = keys.framesAtWait[menuWait - 1]; i < menuFrames; ++i) fromTitle += display.frames[i].bytes;
  std::size_t typedChar = 0;
  for (std::size_t i = menuFrames; i < keys.framesAtWait[menuWait + 1]; ++i) typedChar += display.frames[i].bytes;

  std::size_t presents = 0, written = 0, writes = 0, maxWrites = 0, scrollBytes = 0;
  int scrolls = 0;
  for (std::size_t i = 0; i < display.frames.size(); ++i) {
    const FrameFigures& f = display.frames[i];
    ++presents;
    written += f.writes > 0 ? 1 : 0;
    writes += f.writes;
    maxWrites = std::max(maxWrites, f.writes);
    if (f.scrolls > 0 && scrollBytes == 0 && i >= menuFrames) {  // after the bar's
      scrollBytes = f.bytes;
      scrolls = f.scrolls;
    }
  }

  // Every typed character (not Enter): the frames from the key to the next wait.
  std::size_t typedCount = 0, typedBytes = 0, typedMost = 0, typedLeast = SIZE_MAX;
  for (std::size_t w = 0; w + 1 < keys.framesAtWait.size() && w < keys.keyAtWait.size(); ++w) {
    if (keys.keyAtWait[w] == Key::Char(13)) continue;
    std::size_t bytes = 0;
    for (std::size_t i = keys.framesAtWait[w]; i < keys.framesAtWait[w + 1]; ++i) bytes += display.frames[i].bytes;
    ++typedCount;
    typedBytes += bytes;
    typedMost = std::max(typedMost, bytes);
    typedLeast = std::min(typedLeast, bytes);
  }

  std::printf("%s\n", name.c_str());
  std::printf("  main menu, first draw on a fresh terminal: %zu bytes\n",
              FullDrawBytes(display.frames[menuFrames - 1].frame, mode, repeat));
  std::printf("  main menu, drawn over the title screen:    %zu bytes\n", fromTitle);
  std::printf("  one typed character at the menu input:     %zu bytes\n", typedChar);
  std::printf("  \"Redo from start\" at the bottom: %zu bytes for %d scrolls of the text window (%zu a scroll)\n",
              scrollBytes, scrolls, scrolls > 0 ? scrollBytes / static_cast<std::size_t>(scrolls) : 0);
  std::printf("  typed characters at the menu: %zu, %zu bytes in all (least %zu, most %zu)\n", typedCount, typedBytes,
              typedLeast, typedMost);
  std::printf("  frames presented: %zu, of them written: %zu, write() calls: %zu, most in one frame: %zu\n",
              presents, written, writes, maxWrites);
}

}  // namespace

int main() {
  for (const platform::ColorMode mode : {platform::ColorMode::Ansi16, platform::ColorMode::Truecolor})
    for (const bool repeat : {false, true}) Measure(mode, repeat);
  return 0;
}
