/*
 * Runs a private cupsd for the tests, in a folder of its own and reached through a Unix socket
 * there. Construction fills the folder from templates and then starts the server; a missing cupsd,
 * an unusable folder or a failed start leaves its reason in failure_. Queue changes and job
 * queries go to the running server over that socket, while captured output and job titles are read
 * from files in the folder. pid_ is positive only while there is a server process to signal or
 * reap, and the methods that send signals rely on that.
 */
#include "support/file_text.hpp"
#include "support/cups_server.hpp"

#include "support/child_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kBackend = "tallycapture";
constexpr std::chrono::milliseconds kPollStep = 20ms;
constexpr std::chrono::milliseconds kStartLimit = 10s;
constexpr std::chrono::milliseconds kStopLimit = 5s;

fs::path FixtureDir() { return fs::path(TALLY_SOURCE_DIR) / "tests" / "fixtures" / "cups"; }

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty, since an empty text matches at every position.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Connecting tells more than looking for the socket file, which can exist with nobody listening.
bool SocketAccepts(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure is zeroed and the copy stops one byte short, so the path stays null-terminated;
  // a longer path would be cut.
  path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

// Whether every folder above `path` lets other users through: the server's filters run as
// its own user and read the jobs in its spool. A clone in root's home (0700) is not.
bool OthersCanReach(const fs::path& path) {
  // Starts with `path` itself and ends at the root, which has no relative part. A folder whose
  // status cannot be read does not count against the path.
  for (fs::path p = path; p.has_relative_path(); p = p.parent_path()) {
    std::error_code error;
    const auto status = fs::status(p, error);
    if (!error && (status.permissions() & fs::perms::others_exec) == fs::perms::none) return false;
  }
  return true;
}

// A folder for the server under the build tree, short enough for a socket path and open to the
// server's own user; else under the temporary folder.
fs::path MakeServerDir() {
  fs::path base = fs::path(TALLY_BUILD_DIR) / "cups-servers";
  // A Unix socket path on Linux holds 107 characters and a final null. A base of 80 plus "/XXXXXX"
  // and "/cups.sock" makes 97, which fits.
  if (base.string().size() > 80 || !OthersCanReach(TALLY_BUILD_DIR)) {
    base = fs::temp_directory_path() / "tally-cups-servers";
  }
  fs::create_directories(base);
  std::string name = (base / "XXXXXX").string();
  // mkdtemp puts the chosen name into `name` itself and makes the folder 0700, which would shut
  // out the server's own user; hence the wider permissions that follow. An empty path tells
  // Prepare that it failed.
  if (::mkdtemp(name.data()) == nullptr) return {};
  fs::permissions(name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return name;
}

}  // namespace

std::optional<std::string> CupsServer::Missing() {
  if (::access(kCupsd, X_OK) != 0) return std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
  return std::nullopt;
}

CupsServer::CupsServer() : CupsServer(Options{}) {}

CupsServer::CupsServer(Options options) : options_(options) {
  if (const auto missing = Missing()) {
    failure_ = *missing;
    return;
  }
  if (Prepare()) Start();
}

// The server has to be gone before its folder is removed, or it could still write there. Removal
// errors are dropped because a destructor must not throw.
CupsServer::~CupsServer() {
  Stop();
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool CupsServer::Prepare() {
  dir_ = MakeServerDir();
  if (dir_.empty()) {
    failure_ = "cannot make a folder for the server";
    return false;
  }
  socket_ = (dir_ / "cups.sock").string();
  // Creating bin/backend also creates bin, which the links below need. The backend folder is a
  // real one, not a link, so that the test's backend can stand beside the system's.
  for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log", "bin/backend"}) fs::create_directories(dir_ / sub);
  // The server's programs are the system's own, apart from the backend.
  for (const char* sub : {"filter", "daemon", "monitor", "notifier"}) {
    fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, dir_ / "bin" / sub);
  }
  // Owner-only, so that the server runs it as root and it may write into this folder.
  const fs::path backend = dir_ / "bin" / "backend" / kBackend;
  fs::copy_file(FixtureDir() / kBackend, backend);
  fs::permissions(backend, fs::perms::owner_all);
  // CUPS's own backends for network printers.
  for (const char* name : {"socket", "ipp"}) {
    fs::create_symlink(fs::path("/usr/lib/cups/backend") / name, dir_ / "bin" / "backend" / name);
  }

  const std::string dir = dir_.string();
  for (const char* name : {"cupsd.conf", "cups-files.conf", "printers.conf"}) {
    std::string text = FileText(FixtureDir() / (std::string(name) + ".in"));
    text = ReplaceAll(ReplaceAll(text, "@DIR@", dir), "@QUEUE@", kQueue);
    // With a timeout of 0 or less no line is added.
    if (std::string_view(name) == "cupsd.conf" && options_.timeoutSeconds > 0) {
      text += "Timeout " + std::to_string(options_.timeoutSeconds) + "\n";
    }
    // The temporary stream closes at the end of the statement, so each file is complete before
    // Start runs.
    std::ofstream(dir_ / "etc" / name) << text;
  }
  return true;
}

bool CupsServer::Start() {
  const std::string conf = (dir_ / "etc" / "cupsd.conf").string();
  const std::string files = (dir_ / "etc" / "cups-files.conf").string();
  const std::string output = (dir_ / "log" / "cupsd.out").string();
  // Built before the fork: between fork and exec a child of a threaded process may not allocate
  // memory safely. The seventh argv entry stays null, as execv requires. With -f cupsd stays in
  // the foreground, so the forked pid remains the server's.
  std::array<std::string, 6> args{kCupsd, "-f", "-c", conf, "-s", files};
  std::array<char*, 7> argv{};
  for (std::size_t i = 0; i < args.size(); ++i) argv[i] = args[i].data();
  // O_CLOEXEC closes these descriptors at exec, while the copies dup2 makes for the standard
  // streams lack the flag and stay open.
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The server goes with the test process, also when that crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test process ended before prctl took effect, no signal would come any more. The
    // changed parent pid gives that away.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execv(kCupsd, argv.data());
    ::_exit(127);
  }
  ::close(in);
  ::close(out);
  if (pid < 0) {
    failure_ = std::string("cannot start cupsd: ") + std::strerror(errno);
    return false;
  }
  pid_ = pid;
  // Tries the socket every 20 ms for up to 10 s. Checking for an ended child in each round reports
  // a server that quits at once, for instance over its configuration, without waiting out the
  // limit.
  for (auto waited = 0ms; waited < kStartLimit; waited += kPollStep) {
    if (SocketAccepts(socket_)) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process has been reaped and its number may be reused, so Stop must not signal it.
      pid_ = -1;
      failure_ = "cupsd ended at start:\n" + LogTail();
      return false;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  failure_ = "cupsd did not listen within the start limit:\n" + LogTail();
  Stop();
  return false;
}

// SIGCONT goes first because a server halted by Pause would not act on SIGTERM until continued.
// After 5 s without an end SIGKILL follows, and the last waitpid reaps the process. A second call
// does nothing, as pid_ is then -1.
void CupsServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  for (auto waited = 0ms; waited < kStopLimit; waited += kPollStep) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// The error log comes last, so when the two together exceed 3000 bytes its end is what survives.
std::string CupsServer::LogTail() const {
  std::string log = FileText(dir_ / "log" / "cupsd.out") + FileText(dir_ / "log" / "error_log");
  constexpr std::size_t kTail = 3000;
  return log.size() > kTail ? log.substr(log.size() - kTail) : log;
}

std::string CupsServer::Captured() const { return FileText(capturePath()); }

// Each line of the file stands for one job, with the title after the first blank. A line without a
// blank yields an empty title, which keeps the count right for WaitForJobs.
std::vector<std::string> CupsServer::JobTitles() const {
  std::vector<std::string> titles;
  std::istringstream lines(FileText(dir_ / "jobs"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    titles.push_back(space == std::string::npos ? std::string() : line.substr(space + 1));
  }
  return titles;
}

// Looks before it checks the limit, so a limit of 0 still tests once. Only the sleeps count as
// waited time.
bool CupsServer::WaitForJobs(std::size_t count, std::chrono::milliseconds limit) const {
  for (auto waited = 0ms;; waited += kPollStep) {
    if (JobTitles().size() >= count) return true;
    if (waited >= limit) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

namespace {

// Sends one administrative request for the queue; true when the server did it.
bool SendForQueue(const std::string& socket, ipp_op_t operation, const std::function<void(ipp_t*)>& addAttributes) {
  // A host that begins with a slash is taken by libcups as a Unix socket path. The connection
  // attempt may last 5000 ms.
  http_t* http = httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return false;
  ipp_t* request = ippNewRequest(operation);
  const std::string uri = "ipp://localhost/printers/" + std::string(CupsServer::kQueue);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "root");
  if (addAttributes) addAttributes(request);
  // cupsDoRequest frees the request, so only the response is deleted here.
  ipp_t* response = cupsDoRequest(http, request, "/admin/");
  // The status codes up to this one are IPP's successes; a null response means that no answer
  // came.
  const bool done = response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
  ippDelete(response);
  httpClose(http);
  return done;
}

}  // namespace

bool CupsServer::SetAccepting(bool accepting) const {
  return SendForQueue(socket_, accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS, {});
}

bool CupsServer::SetStopped(bool stopped) const {
  return SendForQueue(socket_, stopped ? IPP_OP_PAUSE_PRINTER : IPP_OP_RESUME_PRINTER, {});
}

// An empty list is sent as the keyword "none", which clears the reasons. The pointers in `values`
// borrow from `reasons`, which outlives the request.
bool CupsServer::SetReasons(const std::vector<std::string>& reasons) const {
  std::vector<const char*> values;
  for (const std::string& reason : reasons) values.push_back(reason.c_str());
  if (values.empty()) values.push_back("none");
  return SendForQueue(socket_, IPP_OP_CUPS_ADD_MODIFY_PRINTER, [&values](ipp_t* request) {
    ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", static_cast<int>(values.size()),
                  nullptr, values.data());
  });
}

// Each call replaces the earlier list, and an empty one leaves an empty file.
void CupsServer::ReportDuringJobs(const std::vector<std::string>& states) const {
  std::ofstream out(dir_ / "report-states");
  for (const std::string& state : states) out << state << '\n';
}

// Returns an empty text on success, otherwise lpadmin's output. The -E must come after -p, where
// it enables the queue and lets it accept jobs; before it, the same option asks for encryption.
// CUPS_SERVER is set for this command alone.
std::string CupsServer::AddQueue(const std::string& name, const std::string& deviceUri, const std::string& model,
                                 const std::vector<std::string>& options) const {
  std::vector<std::string> argv{"lpadmin", "-p", name, "-E", "-v", deviceUri};
  if (!model.empty()) argv.insert(argv.end(), {"-m", model});
  for (const std::string& option : options) argv.insert(argv.end(), {"-o", option});
  const CommandResult result = RunCommand(argv, {"CUPS_SERVER=" + socket_});
  return result.status == 0 ? std::string() : "lpadmin failed: " + result.output;
}

std::string CupsServer::SetDefault(const std::string& name) const {
  const CommandResult result = RunCommand({"lpadmin", "-d", name}, {"CUPS_SERVER=" + socket_});
  return result.status == 0 ? std::string() : "lpadmin -d failed: " + result.output;
}

std::vector<int> CupsServer::JobStates() const {
  std::vector<int> states;
  http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return states;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  // Without "all" the server lists only jobs that have not ended, and WaitForEndedJobs would never
  // see one finish.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = cupsDoRequest(http, request, "/");
  for (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM); a != nullptr;
       a = ippFindNextAttribute(response, "job-state", IPP_TAG_ENUM)) {
    states.push_back(ippGetInteger(a, 0));
  }
  ippDelete(response);
  httpClose(http);
  return states;
}

// Canceled (7), aborted (8) and completed (9) all count as ended, so the states 5, 9 and 7 make
// two ended jobs. A failed query gives an empty list, and the wait simply goes on.
bool CupsServer::WaitForEndedJobs(std::size_t count, std::chrono::milliseconds limit) const {
  for (auto waited = 0ms;; waited += 50ms) {
    const std::vector<int> states = JobStates();
    if (static_cast<std::size_t>(std::count_if(states.begin(), states.end(), [](int s) {
          return s >= IPP_JSTATE_CANCELED;
        })) >= count) {
      return true;
    }
    if (waited >= limit) return false;
    std::this_thread::sleep_for(50ms);
  }
}

// Keeps the folder and its configuration, since Prepare does not run again; cupsd.out, however,
// starts afresh.
bool CupsServer::Restart() {
  Stop();
  return Start();
}

// A halted server still has its listening socket, so clients can connect but get no answer until
// Resume.
void CupsServer::Pause() const {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void CupsServer::Resume() const {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// Changes the environment of the whole test process, beyond this object's life. LPDEST and PRINTER
// go because they would take precedence over the server's default queue.
void CupsServer::UseInThisProcess() const {
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  cupsSetServer(nullptr);  // forget the server libcups has looked up before
}

}  // namespace testing_support
