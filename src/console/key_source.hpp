#pragma once
// Where keys come from: the terminal in platform/, a script in tests.
#include <optional>

#include "console/key.hpp"

namespace console {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key. When the input has ended for good, returns Ctrl+Break.
  virtual Key WaitKey() = 0;
  // The next key if one is waiting; never waits.
  virtual std::optional<Key> PollKey() = 0;
};

}  // namespace console
