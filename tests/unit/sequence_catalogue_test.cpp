// Every control sequence the program writes is built in one catalogue: no other source file
// holds an escape byte, written out or spelled as an escape in a literal. The terminfo reader
// alone also knows one, to read the terminal's own key strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_text.hpp"

namespace {

constexpr std::array<std::string_view, 2> kAllowed{"platform/output/control_sequences.hpp",
                                                    "platform/input/terminfo_keys.cpp"};

// The ways C++ writes ESC (and the 8-bit CSI) in a literal, and the byte itself.
bool HoldsEscape(const std::string& text) {
  static constexpr std::array<std::string_view, 6> kSpellings{"\\x1b", "\\x1B", "\\033", "\\e", "\\u001b", "\\x9b"};
  for (const std::string_view spelling : kSpellings)
    if (text.find(spelling) != std::string::npos) return true;
  return text.find('\x1b') != std::string::npos;
}

TEST(SequenceCatalogueTest, NoSourceButTheCatalogueAndTheTerminfoReaderHoldsAnEscape) {
  const std::filesystem::path src = std::filesystem::path(TALLY_SOURCE_DIR) / "src";
  std::vector<std::string> holders;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ending = entry.path().extension();
    if (!entry.is_regular_file() || (ending != ".cpp" && ending != ".hpp")) continue;
    ++files;
    if (HoldsEscape(testing_support::FileText(entry.path())))
      holders.push_back(entry.path().lexically_relative(src).generic_string());
  }
  ASSERT_GT(files, 0u) << "no sources under " << src;
  std::vector<std::string> unexpected;
  for (const std::string& holder : holders)
    if (std::find(kAllowed.begin(), kAllowed.end(), holder) == kAllowed.end()) unexpected.push_back(holder);
  EXPECT_TRUE(unexpected.empty()) << "escape bytes in " << ::testing::PrintToString(unexpected);
  EXPECT_NE(std::find(holders.begin(), holders.end(), kAllowed[0]), holders.end()) << "the catalogue was not read";
}

}  // namespace
