/*
 * Copies the file's stream buffer into a string in binary mode, so bytes stay unchanged.
 */
#include "support/file_text.hpp"

#include <fstream>
#include <sstream>

namespace testing_support {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
