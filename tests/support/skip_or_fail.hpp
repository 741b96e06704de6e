#pragma once
// A test that needs something this machine lacks (cupsd, a locale, a free printer port) is
// skipped on a developer's machine and says why. In CI (CI=true), where everything the tests
// need is installed, it fails instead: a green run there means that every test ran.
#include <source_location>
#include <string_view>

namespace testing_support {

// Whether the tests run in CI: CI is "true" (or "1").
bool InContinuousIntegration();

// Ends the test, from SetUp or its body: `return SkipOrFailWhenMissing(why);`. The skip, or
// the failure, is reported at the caller's line.
void SkipOrFailWhenMissing(std::string_view why, std::source_location where = std::source_location::current());

}  // namespace testing_support
