/*
 * Compares a member name with a listed name one code unit at a time, folding only ASCII A to Z to
 * lower case. The narrow and UTF-16 overloads share the same template, which widens each unit to
 * char32_t before folding.
 */
#include "sim/app/names.h"

namespace tallyra::sim {
namespace {

char32_t unit(char c) { return static_cast<unsigned char>(c); }
char32_t unit(char16_t c) { return c; }
char32_t fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

template <typename Text>
bool same_folded(Text a, std::string_view b) {
  // Lengths are compared in code units, so "value" matches "Value", while non-ASCII letters must
  // match exactly.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(unit(a[i])) != fold(unit(b[i]))) return false;
  }
  return true;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) { return same_folded(a, b); }

bool same_name(std::u16string_view a, std::string_view b) { return same_folded(a, b); }

}  // namespace tallyra::sim
