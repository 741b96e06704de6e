// Checks the exact digits the number formats start from against the schoolbook expansion for
// every float bit pattern (NaN and the infinities are skipped and counted), on all cores, and
// prints the counts and the time.
// An optional argument limits the run to the first N patterns.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/exact_decimal.hpp"
#include "support/exact_decimal_reference.hpp"

namespace {

// Held in 64 bits because 2^32 itself, used as the exclusive end of the range, does not fit in 32.
constexpr std::uint64_t kAllPatterns = std::uint64_t{1} << 32;
// A full run is 4096 blocks of this size, so the workers touch the shared counter once per block
// rather than once per pattern.
constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
constexpr int kShownDifferences = 10;

struct Counts {
  std::uint64_t checked = 0;
  std::uint64_t skipped = 0;
  std::uint64_t differing = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t patterns = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : kAllPatterns;
  // hardware_concurrency may return 0 when the number is unknown; one worker then still runs.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  const testing_support::ExactDecimalReference reference;

  std::atomic<std::uint64_t> next{0};
  std::mutex lock;
  Counts total;
  std::vector<std::string> shown;

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::jthread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      Counts mine;
      // fetch_add returns the value before the addition, so each block goes to exactly one worker.
      // The counter runs past the end as each worker makes its last, failing claim.
      for (std::uint64_t first = next.fetch_add(kBlock); first < patterns; first = next.fetch_add(kBlock)) {
        // Cuts the last block short: with 1500000 patterns the second block runs from 1048576 to
        // 1500000.
        const std::uint64_t last = std::min(first + kBlock, patterns);
        for (std::uint64_t p = first; p < last; ++p) {
          const auto bits = static_cast<std::uint32_t>(p);
          // An exponent field of all ones marks infinity and NaN: 0x7F800000 gives 0xFF and is
          // skipped, while 0x7F7FFFFF, the largest finite float, gives 0xFE and is checked.
          if (((bits >> 23) & 0xFF) == 0xFF) {
            ++mine.skipped;
            continue;
          }
          ++mine.checked;
          const auto expected = reference.Digits(bits);
          const auto got = console::ExactDigits(std::bit_cast<float>(bits));
          if (got.negative == expected.negative && got.exponent == expected.exponent && got.View() == expected.View())
            continue;
          ++mine.differing;
          // Taken only on a difference. Every difference is counted, but which ones are kept as
          // text depends on how the threads interleave.
          const std::scoped_lock hold(lock);
          if (shown.size() < kShownDifferences) {
            shown.push_back("0x" + [&] {
              char hex[9];
              // The highest four bits come first, and leading zeros stay.
              for (int i = 7; i >= 0; --i) hex[7 - i] = "0123456789abcdef"[(bits >> (4 * i)) & 0xF];
              hex[8] = '\0';
              return std::string(hex);
            }() + ": got " + std::string(got.View()) + " e" + std::to_string(got.exponent) + ", expected " +
                            std::string(expected.View()) + " e" + std::to_string(expected.exponent));
          }
        }
      }
      const std::scoped_lock hold(lock);
      total.checked += mine.checked;
      total.skipped += mine.skipped;
      total.differing += mine.differing;
    });
  }
  // Must come before total and shown are read below, since the workers write to both until they
  // finish.
  workers.clear();  // joins
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (const auto& line : shown) std::printf("differs: %s\n", line.c_str());
  std::printf("patterns %llu, checked %llu, skipped (NaN, infinity) %llu, differing %llu\n",
              static_cast<unsigned long long>(patterns), static_cast<unsigned long long>(total.checked),
              static_cast<unsigned long long>(total.skipped), static_cast<unsigned long long>(total.differing));
  std::printf("threads %u, time %.1f s\n", threads, seconds);
  return total.differing == 0 ? 0 : 1;
}
