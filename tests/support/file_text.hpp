#pragma once
// The whole of a file as bytes; empty when it cannot be read.
#include <filesystem>
#include <string>

namespace testing_support {

std::string FileText(const std::filesystem::path& path);

}  // namespace testing_support
