/*
 * Sends the lists that earlier runs left behind, on a thread of its own. Send takes the locked
 * lists from the folder and, for each, looks up the destination, asks whether the job is already
 * there, and submits it if not; the file is removed once the job is known to be with CUPS and kept
 * otherwise. The owner and the thread share a stop flag and a done flag, through which Abandon
 * asks for an early end and learns of it.
 */
#include "platform/printing/left_lists.hpp"

#include <array>
#include <csignal>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/printing/cups_exchange.hpp"
#include "platform/printing/cups_submission.hpp"
#include "platform/printing/queue_state.hpp"

namespace platform {

namespace {

std::string LocalTime(std::int64_t seconds) {
  const auto at = static_cast<std::time_t>(seconds);
  std::tm parts{};
  std::array<char, 32> text{};
  if (::localtime_r(&at, &parts) == nullptr || std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &parts) == 0)
    return std::to_string(seconds);
  return text.data();
}

std::string Describe(const KeptList& list) {
  return "the price list left by an earlier run (started " + LocalTime(list.begun) + ") ";
}

}  // namespace

// HoldsJob searches for this title, so it must come out the same at each start; a changed format
// would no longer match jobs sent under the old one.
std::string LeftListSender::TitleOf(const KeptList& list) { return list.title + " " + LocalTime(list.begun); }

LeftListSender::LeftListSender(KeptListFolder& folder, Settings settings) : shared_(std::make_shared<Shared>()) {
  // Nothing can be left without the folder: no thread is started for it.
  if (!folder.MayHoldLeftLists()) return;
  // The thread owns its settings and a share of the flags and does not capture this object,
  // because Abandon may detach it and let the object go first.
  thread_ = std::thread([&folder, settings = std::move(settings), shared = shared_] {
    Send(folder, settings, shared);
    // Set under the mutex, so that Abandon cannot miss the change between testing done and going
    // to sleep.
    const std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->ended.notify_all();
  });
}

LeftListSender::~LeftListSender() { Finish(); }

void LeftListSender::Finish() {
  // Not joinable when no thread was started or Abandon has already dealt with it; the destructor's
  // call then does nothing.
  if (thread_.joinable()) thread_.join();
}

void LeftListSender::Abandon(std::chrono::milliseconds limit) {
  if (!thread_.joinable()) return;
  // Set before the wait, so the limit runs while the thread is already giving up. It is atomic
  // because the thread reads it without the mutex.
  shared_->stop = true;
  std::unique_lock lock(shared_->mutex);
  if (shared_->ended.wait_for(lock, limit, [this] { return shared_->done; })) {
    lock.unlock();
    thread_.join();
  } else {
    thread_.detach();
  }
}

void LeftListSender::Send(KeptListFolder& folder, const Settings& settings, const std::shared_ptr<Shared>& shared) {
  // The vector holds every list until the end, so those still waiting for their turn stay locked
  // against another start.
  std::vector<LeftList> left = folder.TakeLeftLists();
  if (left.empty()) return;
  PrintingReport& report = folder.report();
  // Loaded only once there is something to send. Without the library the loop still runs, to
  // report each list as kept.
  const auto cups = CupsLibrary::Load(settings.library);
  // Abandon's stop is presented as SIGTERM, so the waits below know one kind of interruption; 0
  // means go on.
  const PendingSignal giveUp = [&shared, &settings] {
    if (shared->stop) return SIGTERM;
    return settings.pendingSignal ? settings.pendingSignal() : 0;
  };
  for (LeftList& entry : left) {
    const KeptList& list = entry.list;
    const std::string kept = "is kept for the next start in " + entry.file->path().string();
    if (!cups || giveUp() != 0) {
      report.Add(Describe(list) + (cups ? "was not sent, as the program ended; it " : "cannot be sent without libcups; it ") + kept);
      continue;
    }
    // The destination as it is now: whether it still exists, and whether it is raw.
    CupsDest dest(nullptr, CupsDestFree{cups.get()});
    {
      CupsExchange exchange(*cups, settings.patience, giveUp);
      if (exchange.Connect())
        dest.reset(cups->cupsGetNamedDest(exchange.http(), list.destination.c_str(),
                                          list.instance.empty() ? nullptr : list.instance.c_str()));
      // A destination from an exchange that gave up is dropped, which leaves the list on disk.
      if (exchange.gaveUp() != CupsExchange::GaveUp::No) dest.reset();
    }
    if (!dest) {
      report.Add(Describe(list) + "could not reach " + list.destination + "; it " + kept);
      continue;
    }
    // A submission that reached the server may have been taken though its answer was lost.
    // Its own title as sent from here is unique to it: looked for whether or not the submission
    // was recorded.
    std::vector<KeptSubmission> sent = list.submissions;
    sent.push_back({list.begun, TitleOf(list)});
    // Three answers are possible: true means the job is there and the file can go, false lets the
    // list be sent, and none means it could not be told. The last keeps the list, since sending on
    // a guess could print it twice.
    const auto held = HoldsJob(*cups, list.destination.c_str(), sent, settings.patience, giveUp);
    if (held.value_or(false)) {
      entry.file->Remove();
      report.Add(Describe(list) + "was already with " + list.destination + " and was not sent again");
      continue;
    }
    if (!held) {
      report.Add(Describe(list) + "could not be checked on " + list.destination + "; it " + kept);
      continue;
    }
    const std::string& title = sent.back().title;
    const bool raw = IsRawQueue({.makeAndModel = DestOption(*cups, *dest, "printer-make-and-model")});
    bool recorded = true;
    const Submission submission =
        SubmitList(*cups, dest.get(), ListJob{.title = title, .bytes = list.bytes, .raw = raw}, settings.patience,
                   giveUp, [&] {
                     recorded = entry.file->Append(KeptRecord::Submitted,
                                                   std::to_string(std::time(nullptr)) + " " + title);
                   });
    if (!submission.failure) {
      entry.file->Remove();
      report.Add(Describe(list) + "was sent to " + list.destination + " as \"" + title + "\"");
    } else {
      report.Add(Describe(list) + "could not be printed on " + list.destination + "; it " + kept);
    }
    if (!recorded) report.Add("a price list file could not be updated: " + entry.file->path().string());
  }
}

}  // namespace platform
