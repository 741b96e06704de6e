// The CPU per printed item: the program run in-process through the real renderer (its bytes
// counted) prices 10,000 items of markup on cost with a printed copy, each printed ("PRINT THIS
// ITEM ? Y", "ANOTHER ITEM ? Y"), into a printer that keeps the bytes in memory, and again into
// the character-device printer writing to /dev/null, and (where cupsd is installed) into the CUPS
// printer sending to a raw queue of a private CUPS server, the list kept on disk line by line as
// the program keeps it. Prints this process's CPU time (user and system) per item, and the part
// of it the renderer takes (the same run with a display that draws nothing, taken away); the
// server's own CPU is not counted. Asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "platform/output/renderer.hpp"
#include "platform/printing/character_printer.hpp"
#include "platform/printing/cups_printer.hpp"
#include "platform/printing/kept_list_folder.hpp"
#include "platform/printing/printing_report.hpp"
#include "support/cups_server.hpp"
#include "pricing/flow.hpp"
#include "support/doubles.hpp"

namespace {

using console::Key;

constexpr int kItems = 10'000;  // unless the first argument gives another number

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The keys of the whole run, made as they are asked for.
class ItemKeys final : public console::KeySource {
 public:
  explicit ItemKeys(int items) : items_(items) {}
  Key WaitKey() override {
    if (at_ == script_.size()) {
      if (done_ == items_) return Key::CtrlBreak();
      script_ = done_ == 0 ? "\r1\rY\r\rWIDGET\r10\r25\rY\rY\r" : "WIDGET\r10\r25\rY\rY\r";
      if (++done_ == items_) script_.replace(script_.size() - 2, 2, "N\r5\r");  // no other item; quit
      at_ = 0;
    }
    return Key::Char(static_cast<std::uint8_t>(script_[at_++]));
  }
  std::optional<Key> PollKey() override { return std::nullopt; }

 private:
  int items_;
  int done_ = 0;
  std::string script_;
  std::size_t at_ = 0;
};

class CountingSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override { this->bytes += bytes.size(); }
  std::size_t bytes = 0;
};

// Passes the frames to the renderer, or (without one) only counts them.
class PassingDisplay final : public console::Display {
 public:
  explicit PassingDisplay(platform::Renderer* renderer) : renderer_(renderer) {}
  void Present(const console::Frame& frame) override {
    if (renderer_ != nullptr) renderer_->Present(frame);
    ++frames;
  }
  void NoteScroll() override {
    if (renderer_ != nullptr) renderer_->NoteScroll();
  }
  void Bell() override {
    if (renderer_ != nullptr) renderer_->Bell();
  }
  long frames = 0;

 private:
  platform::Renderer* renderer_;
};

// The CPU per item of a run, with the renderer or without.
double Run(console::PrinterDevice& printer, int items, bool rendered, long& frames, std::size_t& screenBytes) {
  CountingSink sink;
  platform::Renderer renderer(sink, platform::ColorMode::Ansi16);
  PassingDisplay display(rendered ? &renderer : nullptr);
  ItemKeys keys(items);
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  const double start = CpuSeconds();
  console::RunProgram(console, pricing::Run);
  const double cpu = CpuSeconds() - start;
  frames = display.frames;
  screenBytes = sink.bytes;
  return cpu / items * 1e6;
}

void Measure(const char* name, const std::function<std::unique_ptr<console::PrinterDevice>()>& printer, int items,
             const std::function<std::size_t(console::PrinterDevice&)>& printed) {
  long frames = 0;
  std::size_t screenBytes = 0, unused = 0;
  const auto without = printer();
  const double bare = Run(*without, items, false, frames, unused);
  const auto with = printer();
  const double all = Run(*with, items, true, frames, screenBytes);
  std::printf("  %-30s %6.1f µs CPU per item, of it the renderer %5.1f µs (%ld frames, %zu screen bytes, %zu "
              "printed bytes in all)\n",
              name, all, all - bare, frames, screenBytes, printed(*with));
}

}  // namespace

int main(int argc, char** argv) {
  const int items = argc > 1 ? std::max(1, std::atoi(argv[1])) : kItems;
  std::printf("%d printed items of markup on cost, in-process\n", items);
  Measure(
      "printer keeping the bytes", [] { return std::make_unique<testing_support::RecordingPrinter>(); }, items,
      [](console::PrinterDevice& p) { return static_cast<testing_support::RecordingPrinter&>(p).bytes.size(); });
  Measure(
      "character device (/dev/null)", [] { return std::make_unique<platform::CharacterPrinter>("/dev/null"); }, items,
      [](console::PrinterDevice&) { return std::size_t{0}; });
  if (const auto missing = testing_support::CupsServer::Missing()) {
    std::printf("  (no CUPS raw queue: %s)\n", missing->c_str());
    return 0;
  }
  testing_support::CupsServer server;
  if (!server.running()) {
    std::printf("  (no CUPS raw queue: %s)\n", server.failure().c_str());
    return 0;
  }
  server.UseInThisProcess();
  const std::filesystem::path kept = server.capturePath().parent_path() / "kept-lists";
  platform::PrintingReport report;
  platform::KeptListFolder folder(kept, report);
  Measure(
      "CUPS raw queue, list kept on disk",
      [&folder] { return std::make_unique<platform::CupsPrinter>(platform::CupsPrinter::Settings{.keptLists = &folder}); },
      items, [&server](console::PrinterDevice&) {
        server.WaitForJobs(2, std::chrono::seconds(60));
        return server.Captured().size() / 2;
      });
  return 0;
}
