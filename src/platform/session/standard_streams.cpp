#include "platform/session/standard_streams.hpp"

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

StandardStreams OpenClosedStandardStreams() {
  std::array<bool, 3> closed{};
  for (int fd = 0; fd < 3; ++fd) closed[static_cast<std::size_t>(fd)] = ::fcntl(fd, F_GETFD) < 0;
  // open() takes the lowest free descriptor: the closed ones, in order.
  for (int fd = 0; fd < 3; ++fd) {
    if (!closed[static_cast<std::size_t>(fd)]) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return StandardStreams{closed[0], closed[1], closed[2]};
}

}  // namespace platform
