// A file's whole content as bytes, written or read in one call.
#pragma once

#include <filesystem>
#include <string>

namespace tallyra::test_support {

void write_file(const std::filesystem::path& file, const std::string& content);

// Empty when the file cannot be read.
std::string read_file(const std::filesystem::path& file);

}  // namespace tallyra::test_support
