#pragma once
// Programs the tests start: a command run to its end with its output, and a server process
// that runs while the object lives (stopped by its process id, and with the test process if
// that ends first).
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testing_support {

struct CommandResult {
  int status = -1;  // the exit status; -1 when it did not exit by itself in time
  std::string output;  // standard output and standard error together
};

// Runs `argv` with the test's environment plus `extraEnvironment` ("NAME=value"), waiting at
// most `limit`.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(60));

class ChildProcess {
 public:
  ChildProcess() = default;
  // Starts `argv`; its output goes to `log`.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
               const std::filesystem::path& log);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  bool running();
  pid_t pid() const { return pid_; }
  // SIGTERM, then SIGKILL if it does not end within a few seconds.
  void Stop();

 private:
  pid_t pid_ = -1;
};

// Whether `program` is an executable file; else a message naming the Debian package.
std::string MissingProgram(const std::filesystem::path& program, std::string_view package);

}  // namespace testing_support
