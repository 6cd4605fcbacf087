#include "common/ascii_run.h"

#include <gtest/gtest.h>

#include <cstddef>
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

TEST(AsciiRunTest, UnitsAreFoundAndNarrowedAtEveryLengthAndStop) {
  const char16_t enders[] = {0x80, 0xE9, 0x100, 0x20AC, 0x7F80, 0x8000, 0xD83D, 0xFFFF};
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    for (std::size_t stop = 0; stop <= length; ++stop) {
      for (const char16_t ender : enders) {
        std::vector<char16_t> buffer(length + 1);
        char16_t* const units = buffer.data() + 1;
        for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(ascii_at(i));
        if (stop < length) units[stop] = ender;
        const std::u16string text(units, length);
        const std::size_t run = unit_run(units, length);
        ASSERT_EQ(run, reference_unit_run(text)) << length << " " << stop << " " << static_cast<int>(ender);

        std::string bytes(run + 2, '#');
        narrow(units, run, bytes.data() + 1);
        for (std::size_t i = 0; i < run; ++i) {
          ASSERT_EQ(bytes[i + 1], static_cast<char>(units[i])) << length << " " << i;
        }
        EXPECT_EQ(bytes.front(), '#');
        EXPECT_EQ(bytes.back(), '#');
      }
    }
  }
}

// The run that JSON writes as it is ends at a quotation mark, a reverse solidus, a control
// character, DEL or anything beyond ASCII, including units from 0x8000 up, which a signed
// comparison would take for small numbers.
TEST(AsciiRunTest, PlainJsonRunsEndWhereJsonEscapesAndAreCopiedUpToThere) {
  const char16_t enders[] = {u'"', u'\\', 0x00, 0x1F, u'\n', 0x7F, 0x80, 0xE9, 0x8000, 0xFFFF};
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    for (std::size_t stop = 0; stop <= length; ++stop) {
      for (const char16_t ender : enders) {
        std::vector<char16_t> buffer(length + 1);
        char16_t* const units = buffer.data() + 1;
        for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(ascii_at(i));
        if (stop < length) units[stop] = ender;
        const std::u16string text(units, length);

        std::string bytes(length + 2, '#');
        const std::size_t run = narrow_plain_json_run(units, length, bytes.data() + 1);
        ASSERT_EQ(run, reference_plain_run(text)) << length << " " << stop << " " << static_cast<int>(ender);
        for (std::size_t i = 0; i < run; ++i) {
          ASSERT_EQ(bytes[i + 1], static_cast<char>(units[i])) << length << " " << i;
        }
        EXPECT_EQ(bytes.front(), '#');
        EXPECT_EQ(bytes.back(), '#');
      }
    }
  }
}

}  // namespace
}  // namespace tallyra::ascii
