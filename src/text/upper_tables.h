// The upper-casing tables of the Unicode Character Database, generated at build time by
// scripts/gen_upper_tables.py (see the top CMakeLists.txt). Both tables are sorted by `from`.
#pragma once

#include <cstddef>

namespace tallyra::text {

// A letter that upper-cases to one other code point.
struct SimpleUpper {
  char32_t from;
  char32_t to;
};

// A letter that upper-cases to two or three code points (ß gives SS); unused places are 0.
struct MultiUpper {
  char32_t from;
  char32_t to[3];
};

extern const SimpleUpper kSimpleUpper[];
extern const std::size_t kSimpleUpperCount;
extern const MultiUpper kMultiUpper[];
extern const std::size_t kMultiUpperCount;

}  // namespace tallyra::text
