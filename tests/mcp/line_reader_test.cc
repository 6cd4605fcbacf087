/*
 * Checks that a line reader fed by a read callback splits its input at line feeds the same way
 * whatever the callback's piece size and the reader's buffer size. Each next_line returns one line
 * without its line feed, and a final line with no line feed is still returned. Carriage returns
 * stay in the line. After the input ends, next_line keeps returning nothing, and the callback is
 * asked for more only once.
 */
#include "mcp/line_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyra::mcp {
namespace {

// Reads all lines of `input`, handed over at most `piece` bytes per read, with a reader whose
// buffer holds `chunk` bytes.
std::vector<std::string> read_all(const std::string& input, std::size_t piece, std::size_t chunk) {
  std::size_t offset = 0;
  int reads_after_end = 0;
  LineReader reader(
      [&](char* buffer, std::size_t size) {
        // Counts calls made after all input was handed over. These return 0, and read_all requires
        // exactly one of them.
        if (offset == input.size()) ++reads_after_end;
        // Bounded by the piece, the size the reader asks for and what remains; for example, 10
        // bytes left with piece 7 and chunk 5 gives 5.
        std::size_t n = std::min({piece, size, input.size() - offset});
        std::copy_n(input.data() + offset, n, buffer);
        offset += n;
        return n;
      },
      chunk);
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.next_line()) lines.push_back(*line);
  EXPECT_EQ(reader.next_line(), std::nullopt);
  EXPECT_EQ(reads_after_end, 1) << "the end of input is read once";
  return lines;
}

TEST(LineReaderTest, SplitsOnLineFeedsWhateverTheReadSizes) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"one\n\ntwo\n", {"one", "", "two"}},
      {"crlf\r\nkept\r\n", {"crlf\r", "kept\r"}},
      {"ünï\ncödé 株\n", {"ünï", "cödé 株"}},
      {std::string(1000, 'a').append("\n").append(10, 'b'),
       {std::string(1000, 'a'), std::string(10, 'b')}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1u, 3u, 7u, 4096u}) {
      for (std::size_t chunk : {1u, 2u, 5u, 65536u}) {
        EXPECT_EQ(read_all(c.input, piece, chunk), c.lines)
            << "input of " << c.input.size() << " bytes, piece " << piece << ", chunk " << chunk;
      }
    }
  }
}

}  // namespace
}  // namespace tallyra::mcp
