#pragma once
// A printer on a TCP port of 127.0.0.1, as CUPS's socket backend reaches a network printer:
// every connection is one document, kept whole once the sender closes it.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.hpp"

namespace testing_support {

class SocketCapture {
 public:
  SocketCapture();
  ~SocketCapture();
  SocketCapture(const SocketCapture&) = delete;
  SocketCapture& operator=(const SocketCapture&) = delete;

  bool listening() const { return port_ > 0; }
  // The device URI of a queue that prints here.
  std::string uri() const;
  // The documents received so far, in order.
  std::vector<std::string> Documents() const;
  bool WaitForDocuments(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  void Serve();

  platform::UniqueFd listener_;
  platform::UniqueFd stop_;  // an eventfd: readable when the object goes
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> documents_;
  std::thread thread_;
};

}  // namespace testing_support
