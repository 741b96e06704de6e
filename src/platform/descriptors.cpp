/*
 * Counts by duplicating descriptor 0, which must be open, and holds each copy until the return so
 * that none is counted twice.
 */
#include "platform/descriptors.hpp"

#include <vector>

#include <fcntl.h>

#include "platform/unique_fd.hpp"

namespace platform {

int FreeDescriptors(int wanted) {
  std::vector<UniqueFd> taken;
  for (int i = 0; i < wanted; ++i) {
    UniqueFd fd(::fcntl(0, F_DUPFD_CLOEXEC, 0));
    if (!fd) break;
    taken.push_back(std::move(fd));
  }
  return static_cast<int>(taken.size());
}

}  // namespace platform
