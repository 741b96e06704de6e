/*
 * Runs one thread that accepts connections on a Unix socket, reads what arrives and sends at most
 * a fragment of a reply, so that the client is left waiting. The constructor prepares the socket
 * and an eventfd before it starts the thread; the destructor writes to the eventfd, joins the
 * thread and removes the socket's path. The request count is atomic because the thread raises it
 * while callers read it.
 */
#include "support/stalled_server.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <set>
#include <string_view>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The start of a successful IPP answer: the whole header, then 6 of the 500 bytes it announces.
constexpr std::string_view kPartOfAnAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 500\r\n\r\n\x02\x00\x00\x00\x00\x01";

}  // namespace

StalledServer::StalledServer(const std::filesystem::path& socket, Answer answer)
    : path_(socket.string()), answer_(answer) {
  std::error_code ignored;
  // bind() fails on a path that already exists, so a socket left there goes first.
  std::filesystem::remove(socket, ignored);
  listener_ = platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  stop_ = platform::UniqueFd(::eventfd(0, EFD_CLOEXEC));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A return here or below leaves the thread unstarted, which is how listening() comes to say
  // false. The length test keeps room for the closing zero: a 108-byte sun_path takes at most 107
  // characters.
  if (!listener_ || !stop_ || path_.size() >= sizeof address.sun_path) return;
  path_.copy(address.sun_path, sizeof address.sun_path - 1);
  if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.get(), 16) != 0) {
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

StalledServer::~StalledServer() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    static_cast<void>(::write(stop_.get(), &one, sizeof one));
    thread_.join();
  }
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void StalledServer::Serve() {
  std::set<int> answered;  // connections that got their part
  std::set<int> open;
  for (;;) {
    std::array<pollfd, 64> polled{};
    std::size_t n = 0;
    polled[n++] = {stop_.get(), POLLIN, 0};
    polled[n++] = {listener_.get(), POLLIN, 0};
    for (const int fd : open)
      if (n < polled.size()) polled[n++] = {fd, POLLIN, 0};
    if (::poll(polled.data(), n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (polled[0].revents != 0) break;
    if (polled[1].revents != 0) {
      const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) open.insert(fd);
    }
    for (std::size_t i = 2; i < n; ++i) {
      if (polled[i].revents == 0) continue;
      const int fd = polled[i].fd;
      std::array<char, 65536> buffer{};
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        open.erase(fd);
        // The kernel reuses closed descriptor numbers, so a number left in this set would make a
        // new connection look already answered.
        answered.erase(fd);
        ::close(fd);
        continue;
      }
      // The insertion succeeds only at a connection's first data: a request that arrives in three
      // reads counts once. MSG_NOSIGNAL keeps a client that has hung up from raising SIGPIPE here.
      if (answered.insert(fd).second) {
        ++requests_;
        if (answer_ == Answer::Part) static_cast<void>(::send(fd, kPartOfAnAnswer.data(), kPartOfAnAnswer.size(), MSG_NOSIGNAL));
      }
    }
  }
  for (const int fd : open) ::close(fd);
}

}  // namespace testing_support
