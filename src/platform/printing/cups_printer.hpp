#pragma once
// The default printer of the printing system (CUPS): the destination that LPDEST, PRINTER,
// lpoptions or the server names. CUPS prints a job only once it is complete, so the bytes of a
// list are kept here and submitted as one job when the list ends (EndJob, or Close). Nothing
// is held open while the user types: each step (finding the printer, checking it when a list
// starts, submitting the list) connects, waits at most its patience, and disconnects.
//
// What the job carries follows the destination, as lp would send it: a raw queue gets the
// code-page-437 bytes unchanged; every other queue gets UTF-8 text that CUPS renders, at a
// pitch that fits 80 characters on A4 and Letter (cups_submission).
//
// With a folder to keep lists in, the list in progress is also on disk, line by line and
// durable, until CUPS has its job: a list that cannot be submitted stays there for the next
// start, which sends it (left_lists).
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"
#include "platform/printing/cups_exchange.hpp"
#include "platform/printing/cups_library.hpp"
#include "platform/printing/cups_submission.hpp"
#include "platform/printing/kept_list_folder.hpp"

namespace platform {

class CupsPrinter final : public console::PrinterDevice {
 public:
  static constexpr std::string_view kDefaultJobName = "TALLYCRAFTWORK";
  // How long each step waits for the printing system.
  static constexpr std::chrono::milliseconds kPatience{10'000};
  // How long the list in progress is still tried when the program ends by a signal.
  static constexpr std::chrono::milliseconds kLastChance{400};
  // How much longer than its patience a submission is waited for (its own waits end then).
  static constexpr std::chrono::milliseconds kSubmissionSlack{2'000};

  struct Settings {
    const char* library = CupsLibrary::kName;
    std::chrono::milliseconds patience = kPatience;
    // A termination signal waiting to be handled, or 0: a wait for the printing system is then
    // given up, and the program ends by that signal.
    PendingSignal pendingSignal{};
    // Where lists in progress are kept on disk; null: in memory only.
    KeptListFolder* keptLists = nullptr;
  };

  CupsPrinter();
  explicit CupsPrinter(Settings settings);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  std::optional<console::PrinterFailure> Open() override;
  std::optional<console::PrinterFailure> Write(std::uint8_t byte) override;
  std::optional<console::PrinterFailure> EndJob() override;
  void NameJob(std::string_view name) override;
  void Close() override;
  void Hasten() override { endingBySignal_ = true; }
  int stopSignal() const override { return stopSignal_; }

  // The destination chosen by Open; empty before.
  const std::string& destination() const { return destination_; }
  // Whether it takes the bytes as they are (as of its last check).
  bool raw() const;

 private:
  // Looks the destination up again: its state as it is now.
  std::optional<console::PrinterFailure> CheckQueue();
  std::optional<console::PrinterFailure> FailureOfDest() const;
  // Submits the list in progress as one job; the file that keeps it goes once CUPS has it.
  Submission SubmitKept(std::chrono::milliseconds patience, bool heedSignals);
  // The list's bytes not yet on disk go there; a file that cannot take them is given up.
  void KeepLines();
  void GiveUpKeeping();
  std::string_view Option(const char* name) const;
  // A wait for the printing system was given up for `signal`: the program ends by it.
  console::PrinterFailure StopForSignal(int signal);

  Settings settings_;
  std::shared_ptr<const CupsLibrary> cups_;
  // The submission still under way when a wait for it gave way to a signal: Close waits for it
  // rather than sending the list a second time.
  std::unique_ptr<BackgroundSubmission> inFlight_;
  CupsDest dest_{nullptr, CupsDestFree{nullptr}};
  std::string destination_;
  bool destFresh_ = false;    // dest_ was looked up for the list about to start
  bool listStarted_ = false;  // the queue was checked for the list in progress
  std::string list_;          // the bytes of the list in progress
  std::string jobName_{kDefaultJobName};
  std::unique_ptr<KeptListFile> kept_;  // the list in progress on disk
  std::size_t keptBytes_ = 0;           // how much of list_ it holds
  bool endingBySignal_ = false;
  int stopSignal_ = 0;
};

}  // namespace platform
