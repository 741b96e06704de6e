// The file a CUPS list in progress is kept in: read back whole or not at all, and locked
// against a second sender.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/printing/kept_list_folder.hpp"
#include "platform/printing/kept_list_format.hpp"

namespace {

using platform::KeptRecord;

const std::string kHeading = "MARKUP ON COST\r\n\r\n";
const std::string kItem = "WIDGET                         19.99        25 %          5.00      24.99\r\n";

std::string File() {
  return platform::EncodeListStart("tally", "", "MARKUP ON COST", 1'800'000'000) +
         platform::EncodeRecord(KeptRecord::Line, kHeading) + platform::EncodeRecord(KeptRecord::Line, kItem);
}

TEST(KeptListFormatTest, WholeFileReadsBack) {
  const auto list = platform::ParseKeptList(File());
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->destination, "tally");
  EXPECT_EQ(list->title, "MARKUP ON COST");
  EXPECT_EQ(list->begun, 1'800'000'000);
  EXPECT_EQ(list->bytes, kHeading + kItem);
}

// Cut anywhere inside its last record, or with any byte of it changed, the file is no list;
// cut where that record starts, it is the list without its last line.
TEST(KeptListFormatTest, DamagedLastRecordIsNoList) {
  const std::string file = File();
  const std::size_t last = file.size() - platform::EncodeRecord(KeptRecord::Line, kItem).size();
  const auto shorter = platform::ParseKeptList(file.substr(0, last));
  ASSERT_TRUE(shorter.has_value());
  EXPECT_EQ(shorter->bytes, kHeading);
  for (std::size_t cut = last + 1; cut < file.size(); ++cut)
    EXPECT_FALSE(platform::ParseKeptList(file.substr(0, cut)).has_value()) << "cut at " << cut;
  for (std::size_t at = last; at < file.size(); ++at) {
    std::string changed = file;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_FALSE(platform::ParseKeptList(changed).has_value()) << "changed at " << at;
  }
  EXPECT_FALSE(platform::ParseKeptList("not a list at all\n").has_value());
  EXPECT_FALSE(platform::ParseKeptList(std::string(platform::kKeptListMagic)).has_value());
}

TEST(KeptListFolderTest, ListInProgressIsNotTakenUntilItsRunLetsGo) {
  std::string base = (std::filesystem::temp_directory_path() / "kept-XXXXXX").string();
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  const std::filesystem::path folder = std::filesystem::path(base) / "deep" / "tallycraftwork";
  platform::PrintingReport report;
  platform::KeptListFolder writer(folder, report);
  auto file = writer.Start("tally", "", "MARKUP ON COST", 1'800'000'000);
  ASSERT_NE(file, nullptr) << report.Line();
  ASSERT_TRUE(file->Append(KeptRecord::Line, kHeading));
  platform::KeptListFolder starter(folder, report);
  EXPECT_TRUE(starter.TakeLeftLists().empty()) << "a list still being written was taken";
  file.reset();  // the run ended without sending it
  auto left = starter.TakeLeftLists();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].list.bytes, kHeading);
  EXPECT_TRUE(platform::KeptListFolder(folder, report).TakeLeftLists().empty()) << "taken by two starts";
  left[0].file->Remove();
  left.clear();
  EXPECT_TRUE(starter.TakeLeftLists().empty());
  EXPECT_EQ(report.Line(), "");
  std::filesystem::remove_all(base);
}

}  // namespace
