/*
 * Ends a test that lacks something it needs, as a failure in CI and as a skip elsewhere.
 */
#include "support/skip_or_fail.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace testing_support {

bool InContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

void SkipOrFailWhenMissing(std::string_view why, std::source_location where) {
  // Must live until the macros below report, so that their result carries the caller's file and
  // line.
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "needed here");
  // GTEST_FAIL returns from this function, so the skip is not reached in CI.
  if (InContinuousIntegration()) GTEST_FAIL() << "missing in CI, where every test must run: " << why;
  // The line make test collects into its list of skips.
  std::cout << "skipped, missing: " << why << std::endl;
  GTEST_SKIP() << why;
}

}  // namespace testing_support
