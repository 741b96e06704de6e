#pragma once
// A printing server that stops answering: it listens on a Unix socket and accepts every
// connection, then either never answers or answers the first request in part and falls silent.
// Connections stay open until the object goes.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/unique_fd.hpp"

namespace testing_support {

class StalledServer {
 public:
  enum class Answer { None, Part };

  StalledServer(const std::filesystem::path& socket, Answer answer);
  ~StalledServer();
  StalledServer(const StalledServer&) = delete;
  StalledServer& operator=(const StalledServer&) = delete;

  bool listening() const { return thread_.joinable(); }
  // The value of CUPS_SERVER that reaches it.
  const std::string& serverValue() const { return path_; }
  // Requests received so far (one per connection: none is ever answered in full).
  int requests() const { return requests_; }

 private:
  void Serve();

  std::string path_;
  Answer answer_;
  platform::UniqueFd listener_;
  platform::UniqueFd stop_;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace testing_support
