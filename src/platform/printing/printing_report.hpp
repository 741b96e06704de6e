#pragma once
// What became of the price lists kept on disk, told in one line on standard error once the
// program has ended (the screen is the terminal's again then). Shared by the printer and the
// start-up's sending of lists left behind, which runs beside the program.
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class PrintingReport {
 public:
  void Add(std::string fact) {
    const std::lock_guard lock(mutex_);
    for (const std::string& known : facts_)
      if (known == fact) return;  // said once
    facts_.push_back(std::move(fact));
  }
  // "tallycraftwork: " and the facts, or empty when there is nothing to say.
  std::string Line() const {
    const std::lock_guard lock(mutex_);
    if (facts_.empty()) return {};
    std::string line = "tallycraftwork: ";
    for (std::size_t i = 0; i < facts_.size(); ++i) line += (i == 0 ? "" : "; ") + facts_[i];
    return line;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> facts_;
};

}  // namespace platform
