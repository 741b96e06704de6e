#pragma once
// Where the renderer's bytes go: the terminal in the program (TerminalWriter), a recorder in
// tests.
#include <string_view>

namespace platform {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // One call per frame.
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace platform
