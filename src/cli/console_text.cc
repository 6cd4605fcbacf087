/*
 * Copies the text byte by byte into a buffer of the same starting size, swapping each control for
 * the replacement sequence; a C1 control, two bytes in UTF-8, is swapped as one unit.
 */
#include "cli/console_text.h"

namespace tallyra::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string terminal_safe(std::string_view text, LineBreaks line_breaks) {
  const bool keep = line_breaks == LineBreaks::kKeep;
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // With kKeep, "a\r\nb" stays whole, but in "a\rb" the lone carriage return is replaced.
    const bool next_is_line_feed = i + 1 < text.size() && text[i + 1] == '\n';
    if (byte == '\t' || (keep && (byte == '\n' || (byte == '\r' && next_is_line_feed)))) {
      safe.push_back(text[i]);
    } else if (byte < 0x20 || byte == 0x7F) {
      safe.append(kReplacement);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      safe.append(kReplacement);  // U+0080..U+009F, among them the one-character CSI
      // Skips the second byte of the pair so it is not copied on its own.
      ++i;
    } else {
      safe.push_back(text[i]);
    }
  }
  return safe;
}

}  // namespace tallyra::cli
