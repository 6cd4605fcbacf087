// Runs of ASCII in UTF-8 bytes and UTF-16 units, found and converted sixteen bytes at a time: most
// text that crosses the bridge (codes, names, descriptions, amounts) is ASCII, and converting it
// one character at a time costs as much as the member call that delivered it. Texts are mostly
// short, so the last part of a text is taken as one more block that overlaps the one before it,
// and a text shorter than a block as two overlapping halves, instead of character by character.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyra::ascii {

// True for a unit that JSON writes as it is: printable ASCII other than the quotation mark and the
// reverse solidus.
inline bool is_plain_json_unit(char16_t unit) {
  return unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\';
}

#if defined(__SSE2__)
namespace detail {

inline __m128i load16(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
inline __m128i load8(const void* at) { return _mm_loadl_epi64(static_cast<const __m128i*>(at)); }
inline __m128i load4(const void* at) {
  std::int32_t word;
  __builtin_memcpy(&word, at, sizeof word);
  return _mm_cvtsi32_si128(word);
}
inline void store16(void* at, __m128i block) { _mm_storeu_si128(static_cast<__m128i*>(at), block); }
inline void store8(void* at, __m128i block) { _mm_storel_epi64(static_cast<__m128i*>(at), block); }
inline void store4(void* at, __m128i block) {
  const std::int32_t word = _mm_cvtsi128_si32(block);
  __builtin_memcpy(at, &word, sizeof word);
}
inline std::size_t first_bit(int mask) {
  return static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
}
// The start of the block after the one at `at`, in a text of `size` (at least one block of
// `width`): the next whole block, or the last one, which overlaps the one before it.
inline std::size_t next_block(std::size_t at, std::size_t width, std::size_t size) {
  return at + 2 * width <= size ? at + width : size - width;
}

// Bits 2k and 2k+1 set for each unit k of `block` that JSON escapes. Compared as signed, a unit
// from 0x8000 up reads as negative, below the space.
inline int escaped_units(__m128i block) {
  const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(block, _mm_set1_epi16(0x20)),
                                       _mm_cmpgt_epi16(block, _mm_set1_epi16(0x7e)));
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16('"')),
                                     _mm_cmpeq_epi16(block, _mm_set1_epi16('\\')));
  return _mm_movemask_epi8(_mm_or_si128(outside, marks));
}

// Bits 2k and 2k+1 set for each unit k of `block` from 0x80 up.
inline int non_ascii_units(__m128i block) {
  const __m128i high = _mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xff80)));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) ^ 0xffff;
}

}  // namespace detail
#endif

// The length of the leading run of `bytes` below 0x80.
inline std::size_t byte_run(const char* bytes, std::size_t size) {
#if defined(__SSE2__)
  using namespace detail;
  // Everything before a block is ASCII, so the first high byte of a block ends the run.
  if (size >= 16) {
    for (std::size_t at = 0;; at = next_block(at, 16, size)) {
      if (const int high = _mm_movemask_epi8(load16(bytes + at))) return at + first_bit(high);
      if (at + 16 == size) return size;
    }
  }
  if (size >= 4) {
    const std::size_t half = size >= 8 ? 8 : 4;
    const std::size_t last = size - half;
    const __m128i head = half == 8 ? load8(bytes) : load4(bytes);
    const __m128i tail = half == 8 ? load8(bytes + last) : load4(bytes + last);
    if (const int high = _mm_movemask_epi8(head)) return first_bit(high);
    if (const int high = _mm_movemask_epi8(tail)) return last + first_bit(high);
    return size;
  }
#endif
  std::size_t i = 0;
  while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// Each of `size` ASCII bytes as one unit.
inline void widen(const char* bytes, std::size_t size, char16_t* units) {
#if defined(__SSE2__)
  using namespace detail;
  const __m128i zero = _mm_setzero_si128();
  if (size >= 16) {
    for (std::size_t at = 0;; at = next_block(at, 16, size)) {
      const __m128i block = load16(bytes + at);
      store16(units + at, _mm_unpacklo_epi8(block, zero));
      store16(units + at + 8, _mm_unpackhi_epi8(block, zero));
      if (at + 16 == size) return;
    }
  }
  if (size >= 8) {
    store16(units, _mm_unpacklo_epi8(load8(bytes), zero));
    store16(units + size - 8, _mm_unpacklo_epi8(load8(bytes + size - 8), zero));
    return;
  }
  if (size >= 4) {
    store8(units, _mm_unpacklo_epi8(load4(bytes), zero));
    store8(units + size - 4, _mm_unpacklo_epi8(load4(bytes + size - 4), zero));
    return;
  }
#endif
  for (std::size_t i = 0; i < size; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
}

// The length of the leading run of `units` below 0x80.
inline std::size_t unit_run(const char16_t* units, std::size_t size) {
#if defined(__SSE2__)
  using namespace detail;
  if (size >= 8) {
    for (std::size_t at = 0;; at = next_block(at, 8, size)) {
      if (const int high = non_ascii_units(load16(units + at))) return at + first_bit(high) / 2;
      if (at + 8 == size) return size;
    }
  }
  if (size >= 4) {
    if (const int high = non_ascii_units(load8(units))) return first_bit(high) / 2;
    if (const int high = non_ascii_units(load8(units + size - 4))) {
      return size - 4 + first_bit(high) / 2;
    }
    return size;
  }
#endif
  std::size_t i = 0;
  while (i < size && units[i] < 0x80) ++i;
  return i;
}

// Each of `size` units below 0x80 as one byte.
inline void narrow(const char16_t* units, std::size_t size, char* bytes) {
#if defined(__SSE2__)
  using namespace detail;
  if (size >= 16) {
    for (std::size_t at = 0;; at = next_block(at, 16, size)) {
      store16(bytes + at, _mm_packus_epi16(load16(units + at), load16(units + at + 8)));
      if (at + 16 == size) return;
    }
  }
  if (size >= 4) {
    const std::size_t half = size >= 8 ? 8 : 4;
    for (const std::size_t at : {std::size_t{0}, size - half}) {
      const __m128i block = half == 8 ? load16(units + at) : load8(units + at);
      const __m128i narrowed = _mm_packus_epi16(block, block);
      if (half == 8) {
        store8(bytes + at, narrowed);
      } else {
        store4(bytes + at, narrowed);
      }
    }
    return;
  }
#endif
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(units[i]);
}

// Copies the leading run of `units` that JSON writes as they are into `bytes`, one byte a unit, and
// gives its length. `bytes` has room for `size`; what follows the run in it is undefined.
inline std::size_t narrow_plain_json_run(const char16_t* units, std::size_t size, char* bytes) {
#if defined(__SSE2__)
  using namespace detail;
  // Every unit of a block is narrowed; those from the first escaped one on are not in the run.
  if (size >= 8) {
    for (std::size_t at = 0;; at = next_block(at, 8, size)) {
      const __m128i block = load16(units + at);
      store8(bytes + at, _mm_packus_epi16(block, block));
      if (const int escaped = escaped_units(block)) return at + first_bit(escaped) / 2;
      if (at + 8 == size) return size;
    }
  }
  if (size >= 4) {
    const __m128i head = load8(units);
    const __m128i tail = load8(units + size - 4);
    store4(bytes, _mm_packus_epi16(head, head));
    store4(bytes + size - 4, _mm_packus_epi16(tail, tail));
    // The four units past each half load as zero, which escapes: only the low eight bits count.
    if (const int escaped = escaped_units(head) & 0xff) return first_bit(escaped) / 2;
    if (const int escaped = escaped_units(tail) & 0xff) return size - 4 + first_bit(escaped) / 2;
    return size;
  }
#endif
  std::size_t i = 0;
  for (; i < size && is_plain_json_unit(units[i]); ++i) bytes[i] = static_cast<char>(units[i]);
  return i;
}

}  // namespace tallyra::ascii
