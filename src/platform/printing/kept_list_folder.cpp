/*
 * Keeps each price list in progress as a locked file in a private folder and hands back the lists
 * whose writer is gone. Start writes the heading records under a temporary name, renames the file
 * and returns a KeptListFile, which appends further records and at the end removes the file. At a
 * later start TakeLeftLists scans the same folder and tells a live list from an abandoned one by
 * its flock, so whoever holds the open descriptor owns the list. Both go through Folder, which
 * checks the directory and keeps one open descriptor of it under the mutex.
 */
#include "platform/printing/kept_list_folder.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// TakeLeftLists picks names that end in .list or begin with .new-, so a file renamed to end in
// .damaged is passed over by later starts.
constexpr std::string_view kListSuffix = ".list";
constexpr std::string_view kNewPrefix = ".new-";
constexpr std::string_view kDamagedSuffix = ".damaged";
// A list file is a few kilobytes; anything far larger is not one of ours.
constexpr off_t kLargestList = 16 << 20;

// One write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest. After false, some of the bytes may already be in the file.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, yet callers report errno, so one is supplied.
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Every folder of `path` that is missing, made 0700 as the state folder's parents should be.
bool MakeFolders(const std::filesystem::path& path) {
  // Grows the path one component at a time: /home/u/.local means mkdir of /, /home, /home/u and
  // /home/u/.local, and EEXIST lets the existing ones pass. A plain file in the way passes too,
  // and fails at the next mkdir or at the open in Folder.
  std::filesystem::path partial;
  for (const auto& part : path) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string ErrorText(int error) { return std::strerror(error); }

std::optional<std::string> ReadWhole(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_size > kLargestList) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A short read gives none, as does a file above the size limit; TakeLeftLists treats either like
  // a file that does not parse.
  if (done != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace

KeptListFile::KeptListFile(std::shared_ptr<const UniqueFd> folder, UniqueFd fd, std::string name,
                           std::filesystem::path path)
    : folder_(std::move(folder)), fd_(std::move(fd)), name_(std::move(name)), path_(std::move(path)) {}

bool KeptListFile::Append(KeptRecord tag, std::string_view payload) {
  // The sync is skipped when the write fails, so errno still tells of the first step that went
  // wrong.
  return WriteAll(fd_.get(), EncodeRecord(tag, payload)) && Sync(fd_.get());
}

void KeptListFile::Remove() {
  if (::unlinkat(folder_->get(), name_.c_str(), 0) == 0) {
    // Syncing the folder makes the removal itself durable; otherwise a power loss could bring the
    // file back and the list would be found again.
    Sync(folder_->get());
  } else if (::ftruncate(fd_.get(), 0) == 0) {
    Sync(fd_.get());
  }
  // Closed last, because closing lets go of the lock: a start that got the lock any earlier could
  // take the list for one still to be sent.
  fd_.reset();
}

std::optional<std::filesystem::path> KeptListFolder::DefaultPath(const char* xdgStateHome, const char* home) {
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::filesystem::path(xdgStateHome) / "tallycraftwork";
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local/state/tallycraftwork";
  return std::nullopt;
}

KeptListFolder::KeptListFolder(std::optional<std::filesystem::path> path, PrintingReport& report)
    : path_(std::move(path)), report_(report) {}

void KeptListFolder::ReportNotKept(int error) {
  report_.Add("a price list could not be kept on disk in " + (path_ ? path_->string() : std::string("no state folder")) +
              " (" + ErrorText(error) + "); it was printed from memory only");
}

// Call with mutex_ held, since this fills folder_. Success is remembered and the checks are not
// repeated; a failure is not, so the next call tries again.
std::shared_ptr<const UniqueFd> KeptListFolder::Folder(bool create) {
  if (folder_) return folder_;
  if (!path_) {
    errno = ENOENT;
    return nullptr;
  }
  if (create && !MakeFolders(*path_)) return nullptr;
  // The folder itself, never what a symbolic link in its place points to.
  UniqueFd fd(::open(path_->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return nullptr;
  // The checks look at the opened descriptor, not at the path, so they concern the very folder
  // that will be used. A mode of 0755 gives 0755 & 077 = 055 and is narrowed to 0700; 0700 gives 0
  // and is left alone.
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return nullptr;
  if (status.st_uid != ::geteuid()) {
    errno = EPERM;
    return nullptr;
  }
  // The lists are the user's alone.
  if ((status.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return nullptr;
  folder_ = std::make_shared<const UniqueFd>(std::move(fd));
  return folder_;
}

std::unique_ptr<KeptListFile> KeptListFolder::Start(std::string_view destination, std::string_view instance,
                                                    std::string_view title, std::int64_t begun) {
  const std::lock_guard lock(mutex_);
  if (!path_) {
    report_.Add("a price list could not be kept on disk: there is no state folder (neither XDG_STATE_HOME nor HOME "
                "is set); it was printed from memory only");
    return nullptr;
  }
  const auto folder = Folder(true);
  if (!folder) {
    ReportNotKept(errno);
    return nullptr;
  }
  // Start time, process id and a counter keep names apart: the first list begun at 1700000000 by
  // process 4242 becomes list-1700000000-4242-1.list.
  const std::string stem = std::to_string(begun) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made_);
  const std::string fresh = std::string(kNewPrefix) + stem;
  const std::string name = "list-" + stem + std::string(kListSuffix);
  // Written and locked under a name no start-up looks at, then renamed: a list file is never
  // seen without its heading records, nor unlocked while this run holds it.
  UniqueFd fd(::openat(folder->get(), fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) {
    ReportNotKept(errno);
    return nullptr;
  }
  // The order carries the guarantee: lock, contents on disk, rename, then the folder synced so
  // that the new name survives a power loss. The lock belongs to the open file and so stays in
  // force across the rename.
  const bool ready = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
                     WriteAll(fd.get(), EncodeListStart(destination, instance, title, begun)) && Sync(fd.get()) &&
                     ::renameat(folder->get(), fresh.c_str(), folder->get(), name.c_str()) == 0 && Sync(folder->get());
  if (!ready) {
    // Saved first, as the unlinks may overwrite errno. The failed step is not known here, so both
    // names are tried; the absent one is simply not found.
    const int error = errno;
    ::unlinkat(folder->get(), fresh.c_str(), 0);
    ::unlinkat(folder->get(), name.c_str(), 0);
    ReportNotKept(error);
    return nullptr;
  }
  return std::make_unique<KeptListFile>(folder, std::move(fd), name, *path_ / name);
}

// Needs no lock: path_ does not change after construction.
bool KeptListFolder::MayHoldLeftLists() const {
  if (!path_) return false;
  struct stat status {};
  if (::lstat(path_->c_str(), &status) == 0) return true;
  // Any other failure is left to the taking, which reports what it must.
  return errno != ENOENT && errno != ENOTDIR;
}

std::vector<LeftList> KeptListFolder::TakeLeftLists() {
  std::vector<LeftList> left;
  std::shared_ptr<const UniqueFd> folder;
  {
    // The lock covers only the look at folder_. The scan works on its own shared pointer, so a
    // Start on the printer's side does not wait for it.
    const std::lock_guard lock(mutex_);
    folder = Folder(false);
  }
  if (!folder) return left;
  // Opened anew because the reading position and the later closedir would otherwise affect the
  // descriptor that the lists share.
  UniqueFd listing(::openat(folder->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return left;
  DIR* dir = ::fdopendir(listing.get());
  if (dir == nullptr) return left;
  // From here closedir closes the descriptor, so UniqueFd must give it up or it would be closed
  // twice.
  static_cast<void>(listing.release());
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
  // All names are gathered before any file is renamed or removed, since readdir does not promise
  // what it shows of changes made during a scan.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  for (const std::string& name : names) {
    const bool list = name.ends_with(kListSuffix);
    const bool fresh = name.starts_with(kNewPrefix);
    if (!list && !fresh) continue;
    // Opened before its type is known, hence O_NONBLOCK; what is not a regular file is dropped
    // below. The flock that follows conflicts between separate opens even within one process, so a
    // list this run is writing is skipped as well.
    UniqueFd fd(::openat(folder->get(), name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;
    // Locked: the run that writes it, or another start sending it.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat status {};
    struct stat named {};
    // Sent and removed by another start while this one waited, or replaced since.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink == 0 ||
        status.st_uid != ::geteuid() ||
        ::fstatat(folder->get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != status.st_ino)
      continue;
    if (fresh || status.st_size == 0) {
      // Never became a list, or was done with: nothing to send.
      ::unlinkat(folder->get(), name.c_str(), 0);
      continue;
    }
    const auto bytes = ReadWhole(fd.get());
    auto parsed = bytes ? ParseKeptList(*bytes) : std::nullopt;
    if (!parsed) {
      const std::string aside = name + std::string(kDamagedSuffix);
      if (::renameat(folder->get(), name.c_str(), folder->get(), aside.c_str()) == 0) {
        Sync(folder->get());
        report_.Add("a damaged price list file was put aside, not printed: " + (*path_ / aside).string());
      } else {
        report_.Add("a damaged price list file was left as it is, not printed: " + (*path_ / name).string());
      }
      continue;
    }
    // The lock moves along with the descriptor, so the list stays out of reach of other starts
    // until its KeptListFile is removed or destroyed.
    left.push_back({std::make_unique<KeptListFile>(folder, std::move(fd), name, *path_ / name), std::move(*parsed)});
  }
  return left;
}

}  // namespace platform
