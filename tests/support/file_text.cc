/*
 * Writes and reads whole files in binary mode, so bytes pass through without newline translation.
 */
#include "support/file_text.h"

#include <fstream>
#include <iterator>

namespace tallyra::test_support {

void write_file(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary);
  out << content;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that will not open gives an empty range, hence an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tallyra::test_support
