// Calls per second of the number formats against the C library's formatting of the same
// values, measured side by side in one run. Prints a table; asserts nothing.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/exact_decimal.hpp"
#include "console/number_format.hpp"

namespace {

using console::Number;

// Prices, percentages, small fractions, negatives and a few values too wide for the fields.
std::vector<Number> SpreadOfValues() {
  std::mt19937 random(42);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Number> values;
  for (int i = 0; i < 4096; ++i) {
    const float u = unit(random);
    switch (i % 8) {
      case 0: values.push_back(u * 100.0f); break;          // prices below 100
      case 1: values.push_back(u * 100000.0f); break;       // larger amounts
      case 2: values.push_back(-u * 1000.0f); break;        // negatives
      case 3: values.push_back(u * 0.01f); break;           // below a cent
      case 4: values.push_back(u * 200.0f - 100.0f); break; // percentages of either sign
      case 5: values.push_back(static_cast<float>(i)); break;
      case 6: values.push_back(u * 1e9f); break;            // too wide for the fields
      default: values.push_back(u); break;
    }
  }
  return values;
}

template <typename Format>
double CallsPerSecond(const std::vector<Number>& values, Format format) {
  constexpr int kRounds = 200;
  std::size_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    for (const Number v : values) sink += format(v);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (sink == 0) std::puts("");  // keeps the work observable
  return static_cast<double>(kRounds) * static_cast<double>(values.size()) / seconds;
}

}  // namespace

int main() {
  const std::vector<Number> values = SpreadOfValues();
  char buffer[64];
  const auto snprintf2f = [&](Number v) {
    return static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v)));
  };
  const auto snprintf7g = [&](Number v) {
    return static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v)));
  };
  const struct {
    const char* name;
    double rate;
  } rows[] = {
      {"snprintf(\"%.2f\")", CallsPerSecond(values, snprintf2f)},
      {"snprintf(\"%.7g\")", CallsPerSecond(values, snprintf7g)},
      {"FormatPicture(\"$$###,###.##\")",
       CallsPerSecond(values, [](Number v) { return console::FormatPicture("$$###,###.##", v).size(); })},
      {"FormatPicture(\"###.###%\")",
       CallsPerSecond(values, [](Number v) { return console::FormatPicture("###.###%", v).size(); })},
      {"FormatPlain", CallsPerSecond(values, [](Number v) { return console::FormatPlain(v).size(); })},
      {"ExactDigits", CallsPerSecond(values, [](Number v) { return console::ExactDigits(v).View().size(); })},
  };
  std::printf("%zu values\n%-32s %14s %10s %10s\n", values.size(), "operation", "calls/s", "vs %.2f", "vs %.7g");
  for (const auto& row : rows) {
    std::printf("%-32s %14.0f %9.2fx %9.2fx\n", row.name, row.rate, row.rate / rows[0].rate, row.rate / rows[1].rate);
  }
  return 0;
}
