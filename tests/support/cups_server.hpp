#pragma once
// A private CUPS server for tests: cupsd in the foreground with its own configuration and
// spool under the build tree, listening only on a Unix socket, with one raw queue as the
// server's default. The queue's backend writes every job's bytes to a capture file. More
// queues (with CUPS's own backends, filters and drivers) can be added. The server is stopped
// (by its process id) when the object goes.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace testing_support {

class CupsServer {
 public:
  static constexpr std::string_view kQueue = "tally";

  // Why no server can be started on this machine (cupsd is not installed), or nothing.
  static std::optional<std::string> Missing();

  struct Options {
    // The server's Timeout (seconds it waits for a client's next bytes); 0: its default.
    int timeoutSeconds = 0;
  };

  CupsServer();
  explicit CupsServer(Options options);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Whether the server runs; if not, failure() says why (with the end of its log).
  bool running() const { return pid_ > 0; }
  const std::string& failure() const { return failure_; }

  // The value of CUPS_SERVER that reaches this server.
  const std::string& serverValue() const { return socket_; }
  std::filesystem::path capturePath() const { return dir_ / "capture"; }

  // The bytes of every job printed so far, in order.
  std::string Captured() const;
  // The titles of the jobs printed so far, in order.
  std::vector<std::string> JobTitles() const;
  // Waits (a few seconds at most) until `count` jobs have been printed.
  bool WaitForJobs(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // The queue's state as the next job finds it; false when the server refused.
  bool SetAccepting(bool accepting) const;
  bool SetStopped(bool stopped) const;
  bool SetReasons(const std::vector<std::string>& reasons) const;  // empty: "none"
  // The printer states (such as "+media-empty-error") the backend reports during each
  // later job.
  void ReportDuringJobs(const std::vector<std::string>& states) const;

  // Adds a queue as lpadmin does (`model`: a driver such as "everywhere" or
  // "drv:///sample.drv/generic.ppd", or empty for a raw queue), with `options` ("-o" values,
  // such as "PageSize=A4"); the empty string when it worked, else lpadmin's words.
  std::string AddQueue(const std::string& name, const std::string& deviceUri, const std::string& model,
                       const std::vector<std::string>& options = {}) const;
  // Makes `name` the server's default queue; the empty string when it worked.
  std::string SetDefault(const std::string& name) const;
  // The states of all jobs (IPP job-state: 9 completed, 8 aborted, 7 canceled, ...), in order;
  // empty when the server does not answer.
  std::vector<int> JobStates() const;
  // Waits until `count` jobs have ended (completed, aborted or canceled).
  bool WaitForEndedJobs(std::size_t count, std::chrono::milliseconds limit) const;

  // The end of the server's log.
  std::string LogTail() const;
  // Stops the server: it is gone until Restart.
  void Stop();
  // Stops the server and starts it again with the same queues and jobs.
  bool Restart();
  // Stops and continues the server process (SIGSTOP, SIGCONT): a server that does not answer.
  void Pause() const;
  void Resume() const;

  // Makes libcups in this process use this server and its default queue: sets
  // CUPS_SERVER, clears LPDEST and PRINTER.
  void UseInThisProcess() const;

 private:
  bool Prepare();
  bool Start();

  Options options_;
  std::filesystem::path dir_;
  std::string socket_;
  std::string failure_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
