#pragma once
// Keeps each write of the renderer, in order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/output/output_sink.hpp"

namespace testing_support {

class RecordingSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string last() const { return writes.empty() ? "" : writes.back(); }
  std::vector<std::string> writes;
};

}  // namespace testing_support
