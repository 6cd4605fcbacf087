#include "common/ascii_run.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace tallyra::ascii {
namespace {

// Every length up to a few blocks, and every position for the one character that ends a run: the
// blocks, the overlapping last block and the two halves of a short text must all agree with a
// character-by-character reading. Each text ends where its allocation ends, so that a read past
// it is an error under the address sanitizer, and starts at an odd offset, so that no load is
// aligned.
constexpr std::size_t kMaxLength = 40;

std::size_t reference_byte_run(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

std::size_t reference_unit_run(const std::u16string& units) {
  std::size_t i = 0;
  while (i < units.size() && units[i] < 0x80) ++i;
  return i;
}

std::size_t reference_plain_run(const std::u16string& units) {
  std::size_t i = 0;
  while (i < units.size() && is_plain_json_unit(units[i])) ++i;
  return i;
}

// Printable ASCII that differs from position to position, so that a byte copied to the wrong
// place shows.
char ascii_at(std::size_t i) { return static_cast<char>('0' + i % 43); }

// `length` units of printable ASCII with `ender` in place of the one at `stop` (none when `stop` is
// `length`), from index 1 of the buffer, which ends where they end.
std::vector<char16_t> units_ending_at(std::size_t length, std::size_t stop, char16_t ender) {
  std::vector<char16_t> buffer(length + 1);
  for (std::size_t i = 0; i < length; ++i) buffer[i + 1] = static_cast<char16_t>(ascii_at(i));
  if (stop < length) buffer[stop + 1] = ender;
  return buffer;
}

// The first `run` of `units` narrowed into `bytes` between the guard bytes at its two ends.
void expect_narrowed(const char16_t* units, std::size_t run, const std::string& bytes) {
  for (std::size_t i = 0; i < run; ++i) {
    ASSERT_EQ(bytes[i + 1], static_cast<char>(units[i])) << i;
  }
  EXPECT_EQ(bytes.front(), '#');
  EXPECT_EQ(bytes.back(), '#');
}

TEST(AsciiRunTest, BytesAreFoundAndWidenedAtEveryLengthAndStop) {
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    for (std::size_t stop = 0; stop <= length; ++stop) {  // stop == length: all ASCII
      for (const int high : {0x80, 0xC3, 0xFF}) {
        std::vector<char> buffer(length + 1);
        char* const bytes = buffer.data() + 1;
        for (std::size_t i = 0; i < length; ++i) bytes[i] = ascii_at(i);
        if (stop < length) bytes[stop] = static_cast<char>(high);
        const std::string text(bytes, length);
        const std::size_t run = byte_run(bytes, length);
        ASSERT_EQ(run, reference_byte_run(text)) << length << " " << stop;

        std::u16string units(run + 2, u'#');
        widen(bytes, run, units.data() + 1);
        for (std::size_t i = 0; i < run; ++i) {
          ASSERT_EQ(units[i + 1], static_cast<char16_t>(bytes[i])) << length << " " << i;
        }
        EXPECT_EQ(units.front(), u'#');
        EXPECT_EQ(units.back(), u'#');
      }
    }
  }
}

// Calls `check(units, length)` for texts of every length up to kMaxLength, each with each of
// `enders` at every position, and with none.
template <typename Check>
void for_every_text(std::initializer_list<char16_t> enders, Check check) {
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    for (std::size_t stop = 0; stop <= length; ++stop) {
      for (const char16_t ender : enders) {
        SCOPED_TRACE(std::to_string(length) + " " + std::to_string(stop) + " " +
                     std::to_string(static_cast<int>(ender)));
        const std::vector<char16_t> buffer = units_ending_at(length, stop, ender);
        check(buffer.data() + 1, length);
      }
    }
  }
}

TEST(AsciiRunTest, UnitsAreFoundAndNarrowedAtEveryLengthAndStop) {
  for_every_text({0x80, 0xE9, 0x100, 0x20AC, 0x7F80, 0x8000, 0xD83D, 0xFFFF},
                 [](const char16_t* units, std::size_t length) {
                   const std::size_t run = unit_run(units, length);
                   ASSERT_EQ(run, reference_unit_run(std::u16string(units, length)));
                   std::string bytes(run + 2, '#');
                   narrow(units, run, bytes.data() + 1);
                   expect_narrowed(units, run, bytes);
                 });
}

// The run that JSON writes as it is ends at a quotation mark, a reverse solidus, a control
// character, DEL or anything beyond ASCII, including units from 0x8000 up, which a signed
// comparison would take for small numbers.
TEST(AsciiRunTest, PlainJsonRunsEndWhereJsonEscapesAndAreCopiedUpToThere) {
  for_every_text({u'"', u'\\', 0x00, 0x1F, u'\n', 0x7F, 0x80, 0xE9, 0x8000, 0xFFFF},
                 [](const char16_t* units, std::size_t length) {
                   std::string bytes(length + 2, '#');
                   const std::size_t run = narrow_plain_json_run(units, length, bytes.data() + 1);
                   ASSERT_EQ(run, reference_plain_run(std::u16string(units, length)));
                   expect_narrowed(units, run, bytes);
                 });
}

}  // namespace
}  // namespace tallyra::ascii
