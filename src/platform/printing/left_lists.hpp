#pragma once
// The lists earlier runs left on disk (killed, the power lost, CUPS not there at the
// submission), sent at start beside the program, so the first frame does not wait for the
// printing system. Each goes to the destination it was meant for as one job titled with its
// start time, unless the destination already holds it (a submission whose answer was lost);
// a list CUPS does not take stays for the next start. What became of each is reported.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/pending_signal.hpp"
#include "platform/printing/cups_library.hpp"
#include "platform/printing/kept_list_folder.hpp"

namespace platform {

class LeftListSender {
 public:
  static constexpr std::chrono::milliseconds kPatience{10'000};

  struct Settings {
    const char* library = CupsLibrary::kName;
    std::chrono::milliseconds patience = kPatience;
    PendingSignal pendingSignal{};  // a termination signal: the sending gives up
  };

  // Starts at once, on a thread of its own when the folder is there. `folder` outlives this object.
  LeftListSender(KeptListFolder& folder, Settings settings);
  ~LeftListSender();  // Finish()
  LeftListSender(const LeftListSender&) = delete;
  LeftListSender& operator=(const LeftListSender&) = delete;

  // Waits for the sending to end (each of its waits is bounded).
  void Finish();
  // The program ends by a signal: the sending gives up, and is waited for at most `limit`;
  // a send still in the printing system then is left to the end of the process (its list stays
  // on disk, and its lock goes with the process).
  void Abandon(std::chrono::milliseconds limit);

  // The title a left list is sent with: its own and when it started, in local time.
  static std::string TitleOf(const KeptList& list);

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
  };
  static void Send(KeptListFolder& folder, const Settings& settings, const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace platform
