// The renderer's CPU per frame, in-process: the frames of a walk through the program (the title,
// the menu, a typed character, the four calculators' forms, a help page, scrolls of the text
// window, the quit) are recorded once and presented again and again to fresh renderers, for
// both colour modes with REP off and on. Prints the median and the 99th percentile of a typed
// character's frame and of a whole form drawn over the menu, the walk's total, and a checksum
// of every byte written (which changes when any byte of any frame does), and the first frame
// (the title on a fresh terminal). Asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

using Clock = std::chrono::steady_clock;
using console::Frame;
using console::Key;

constexpr int kRounds = 1000;  // unless the first argument gives another number

struct Presented {
  Frame frame;
  int scrollsBefore = 0;
  bool bellBefore = false;
};

class RecordingFrames final : public console::Display {
 public:
  void Present(const Frame& frame) override {
    frames.push_back({frame, scrolls_, bell_});
    scrolls_ = 0;
    bell_ = false;
  }
  void NoteScroll() override { ++scrolls_; }
  void Bell() override { bell_ = true; }
  std::vector<Presented> frames;

 private:
  int scrolls_ = 0;
  bool bell_ = false;
};

// Keys in order; a mark notes the frames presented so far when the program waits after it.
class MarkedKeys final : public console::KeySource {
 public:
  explicit MarkedKeys(const RecordingFrames& display) : display_(display) {}
  MarkedKeys& Type(std::string_view text) {
    for (const char c : text) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    return *this;
  }
  Key WaitKey() override {
    waits.push_back(display_.frames.size());
    if (keys_.empty()) return Key::CtrlBreak();
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<Key> PollKey() override { return std::nullopt; }
  std::vector<std::size_t> waits;  // frames presented at each wait

 private:
  const RecordingFrames& display_;
  std::deque<Key> keys_;
};

struct Walk {
  std::vector<Presented> frames;
  std::vector<std::size_t> waits;
};

// Title, menu, "1" typed (wait 2), Enter, N at the question, the first form (wait 4), ...
Walk RecordWalk() {
  RecordingFrames display;
  MarkedKeys keys(display);
  keys.Type("\r1\rN\rA\r1\r1\rN\r2\rN\rA\r10\r20\rN\r3\rN\rA\r10\r20\rN\r4\rN\rA\r10\r20\r5\rN\r6\r\r");
  for (int i = 0; i < 14; ++i) keys.Type("1,2\r");
  keys.Type("5\r");
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  console::RunProgram(console, pricing::Run);
  return {display.frames, keys.waits};
}

class HashingSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    this->bytes += bytes.size();
  }
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t bytes = 0;
};

void Present(platform::Renderer& renderer, const Presented& p) {
  for (int i = 0; i < p.scrollsBefore; ++i) renderer.NoteScroll();
  if (p.bellBefore) renderer.Bell();
  renderer.Present(p.frame);
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void Measure(const Walk& walk, int rounds, platform::ColorMode mode, bool repeat) {
  // The frames from the menu's wait to the typed character's wait, and from the question's wait
  // (after N and Enter) to the first form's.
  const std::size_t menu = walk.waits.at(1), typed = walk.waits.at(2), question = walk.waits.at(4),
                    form = walk.waits.at(5);
  std::vector<double> firstTimes, typedTimes, formTimes, walkTimes;
  HashingSink checked;
  for (int round = 0; round < rounds; ++round) {
    HashingSink sink;
    platform::Renderer renderer(sink, mode);
    renderer.SetRepeat(repeat);
    Clock::duration walkTime{};
    for (std::size_t i = 0; i < walk.frames.size(); ++i) {
      const Clock::time_point start = Clock::now();
      Present(renderer, walk.frames[i]);
      const Clock::duration took = Clock::now() - start;
      walkTime += took;
      if (i == 0) firstTimes.push_back(Microseconds(took));
      if (i == menu) typedTimes.push_back(0);
      if (i >= menu && i < typed) typedTimes.back() += Microseconds(took);
      if (i == question) formTimes.push_back(0);
      if (i >= question && i < form) formTimes.back() += Microseconds(took);
    }
    walkTimes.push_back(Microseconds(walkTime));
    if (round == 0) checked = sink;
  }
  std::printf("%-7s REP %-3s  first frame %6.1f µs   typed character %7.1f µs (p99 %7.1f)   form drawn over the question %7.1f µs (p99 %7.1f)"
              "   whole walk (%zu frames) %8.0f µs   %zu bytes, checksum %016llx\n",
              mode == platform::ColorMode::Ansi16 ? "16 ANSI" : "24-bit", repeat ? "on" : "off",
              Percentile(firstTimes, 0.5), Percentile(typedTimes, 0.5), Percentile(typedTimes, 0.99), Percentile(formTimes, 0.5),
              Percentile(formTimes, 0.99), walk.frames.size(), Percentile(walkTimes, 0.5), checked.bytes,
              static_cast<unsigned long long>(checked.hash));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
  const Walk walk = RecordWalk();
  std::printf("The renderer's CPU per frame, in-process, medians of %d rounds\n", rounds);
  for (const platform::ColorMode mode : {platform::ColorMode::Ansi16, platform::ColorMode::Truecolor})
    for (const bool repeat : {false, true}) Measure(walk, rounds, mode, repeat);
  return 0;
}
