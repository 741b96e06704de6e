// The full differential check of PortableExtended against the hardware x87 type: for each
// operation and each formula, COUNT random cases (default 10^8) on THREADS threads (default
// all cores), then the worked examples; prints the counts and the time of each, and exits
// non-zero when any result differs.   bench_extended_differential [COUNT [THREADS [SEED]]]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "support/extended_differential.hpp"

namespace {

namespace differential = testing_support::differential;

constexpr std::uint64_t kBlock = 1u << 18;

void Print(const char* what, const differential::Tally& t, double seconds) {
  std::printf("%-28s %12llu runs %4llu differences %12llu errors %12llu ties %8.1f s\n", what,
              static_cast<unsigned long long>(t.runs), static_cast<unsigned long long>(t.differences),
              static_cast<unsigned long long>(t.errors), static_cast<unsigned long long>(t.ties), seconds);
  for (const auto& d : t.firstDifferences) std::printf("  %s\n", d.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (!differential::Available()) {
    std::puts("long double is not the x87 extended type here: nothing to compare with");
    return 0;
  }
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 100'000'000;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                    : std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 1;
  std::printf("%llu cases per check on %u threads, seed %llu\n", static_cast<unsigned long long>(count), threads,
              static_cast<unsigned long long>(seed));

  differential::Tally all;
  const auto begin = std::chrono::steady_clock::now();
  for (const differential::Check check : differential::kChecks) {
    // Blocks of cases, each from its own seed, so that the counts do not depend on the threads.
    std::atomic<std::uint64_t> next{0};
    std::mutex lock;
    differential::Tally tally;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) {
      workers.emplace_back([&] {
        for (std::uint64_t first = next.fetch_add(kBlock); first < count; first = next.fetch_add(kBlock)) {
          const std::uint64_t cases = std::min(kBlock, count - first);
          const differential::Tally mine = differential::Run(check, cases, seed * 0x1'0000'0000u + first / kBlock);
          const std::scoped_lock hold(lock);
          tally.Add(mine);
        }
      });
    }
    workers.clear();  // joins
    Print(differential::Name(check).data(), tally,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    all.Add(tally);
  }
  const auto examplesStart = std::chrono::steady_clock::now();
  const differential::Tally examples = differential::RunExamples();
  Print("worked examples", examples,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - examplesStart).count());
  all.Add(examples);
  Print("all", all, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  return all.differences == 0 ? 0 : 1;
}
