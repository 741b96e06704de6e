#pragma once
// The folder CUPS lists are kept in while they are in progress: the user's state folder
// ($XDG_STATE_HOME/tallycraftwork, by default ~/.local/state/tallycraftwork), 0700, each list
// a file of its own, 0600, locked by the program that writes or sends it. Every record is made
// durable (fsync) before the program goes on, and a file goes once CUPS has its job.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/kept_list_format.hpp"
#include "platform/printing/printing_report.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

// One list's file, locked while this object holds it.
class KeptListFile {
 public:
  KeptListFile(std::shared_ptr<const UniqueFd> folder, UniqueFd fd, std::string name, std::filesystem::path path);
  ~KeptListFile() = default;  // kept: closed, its lock let go
  KeptListFile(const KeptListFile&) = delete;
  KeptListFile& operator=(const KeptListFile&) = delete;

  // Appends a record and makes it durable; false when it could not be (errno tells).
  bool Append(KeptRecord tag, std::string_view payload);
  // CUPS has the list, or it never should be printed from here: the file goes. Where it cannot
  // be removed it is emptied, which a later start takes for a list already done.
  void Remove();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::shared_ptr<const UniqueFd> folder_;
  UniqueFd fd_;
  std::string name_;
  std::filesystem::path path_;
};

// A list that a run left behind, locked for sending.
struct LeftList {
  std::unique_ptr<KeptListFile> file;
  KeptList list;
};

class KeptListFolder {
 public:
  // $XDG_STATE_HOME/tallycraftwork (an absolute $XDG_STATE_HOME only), else
  // $HOME/.local/state/tallycraftwork; none without either.
  static std::optional<std::filesystem::path> DefaultPath(const char* xdgStateHome, const char* home);

  // `path` none: lists cannot be kept, which the first list reports.
  KeptListFolder(std::optional<std::filesystem::path> path, PrintingReport& report);

  // A new file for a list to `destination`, its records up to the first line durable; none
  // when it cannot be kept (the report says so).
  std::unique_ptr<KeptListFile> Start(std::string_view destination, std::string_view instance, std::string_view title,
                                      std::int64_t begun);
  // The lists left behind by runs that ended without sending them, each locked; files that are
  // not complete lists are put aside (renamed *.damaged) and reported.
  std::vector<LeftList> TakeLeftLists();
  // False only when there is surely nothing left to take: no folder, or no folder at its path.
  // Looked at without opening anything, so that a start with nothing left does no more.
  bool MayHoldLeftLists() const;

  PrintingReport& report() { return report_; }
  // Says that the list in progress could not be kept on disk, with why (an errno).
  void ReportNotKept(int error);

 private:
  // The folder, made when `create` and missing; none when it cannot be used (errno tells).
  std::shared_ptr<const UniqueFd> Folder(bool create);

  std::optional<std::filesystem::path> path_;
  PrintingReport& report_;
  std::mutex mutex_;  // the start-up's sending runs beside the printer
  std::shared_ptr<const UniqueFd> folder_;
  unsigned made_ = 0;
};

}  // namespace platform
