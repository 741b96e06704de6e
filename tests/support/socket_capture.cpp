/*
 * Listens on a loopback port and keeps what each connection sends as one document. The constructor
 * starts a thread running Serve, which gathers bytes per connection and appends them to documents_
 * when the connection ends. Tests read documents_ from their own thread, so both sides take
 * mutex_. The destructor wakes the thread through stop_ and joins it.
 */
#include "support/socket_capture.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

using namespace std::chrono_literals;

SocketCapture::SocketCapture() {
  listener_ = platform::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  stop_ = platform::UniqueFd(::eventfd(0, EFD_CLOEXEC));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port was left at 0, so the kernel picks a free one at bind, and getsockname reads it back
  // for uri().
  if (!listener_ || !stop_ || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.get(), 8) != 0 ||
      ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

SocketCapture::~SocketCapture() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // Makes stop_ readable, which ends the poll in Serve; without it the join would wait forever,
    // as that poll has no timeout.
    static_cast<void>(::write(stop_.get(), &one, sizeof one));
    thread_.join();
  }
}

std::string SocketCapture::uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> SocketCapture::Documents() const {
  const std::lock_guard lock(mutex_);
  return documents_;
}

bool SocketCapture::WaitForDocuments(std::size_t count, std::chrono::milliseconds limit) const {
  // Counts only the sleeps: with a limit of 50ms it checks at 0, 20, 40 and 60ms, then gives up.
  for (auto waited = 0ms;; waited += 20ms) {
    if (Documents().size() >= count) return true;
    if (waited >= limit) return false;
    std::this_thread::sleep_for(20ms);
  }
}

void SocketCapture::Serve() {
  std::map<int, std::string> open;  // descriptor -> bytes so far
  for (;;) {
    // Rebuilt each round, with stop_ and listener_ at 0 and 1, so the connections start at index
    // 2.
    std::vector<pollfd> polled{{stop_.get(), POLLIN, 0}, {listener_.get(), POLLIN, 0}};
    for (const auto& [fd, bytes] : open) polled.push_back({fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (polled[0].revents != 0) break;
    if (polled[1].revents != 0) {
      const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      // Creates an empty entry, so a connection that closes without sending still counts as a
      // document.
      if (fd >= 0) open[fd];
    }
    for (std::size_t i = 2; i < polled.size(); ++i) {
      if (polled[i].revents == 0) continue;
      const int fd = polled[i].fd;
      std::array<char, 65536> buffer{};
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n > 0) {
        open[fd].append(buffer.data(), static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      {
        const std::lock_guard lock(mutex_);
        // Reached at end of stream and on a read error alike; the bytes so far become the
        // document.
        documents_.push_back(std::move(open[fd]));
      }
      open.erase(fd);
      ::close(fd);
    }
  }
  // Connections still open at the stop are closed and their bytes dropped.
  for (const auto& [fd, bytes] : open) ::close(fd);
}

}  // namespace testing_support
