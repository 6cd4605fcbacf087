/*
 * Turns a title and document number into a safe file stem, a path into a percent-encoded file URL,
 * and an I/O error into the user's text.
 */
#include "export/file_names.h"

#include <cctype>

#include "platform/paths.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

// Bytes from 0x80 up pass unchanged, so characters of more than one byte survive whole.
bool replaced_in_names(unsigned char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
    case 0x7F:
      return true;
    default:
      return c < 0x20;
  }
}

bool kept_in_urls(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

// The longest prefix of at most `limit` bytes that does not end inside a UTF-8 sequence.
std::string_view cut_at_character(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  // Step back over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string file_stem(std::string_view title, std::string_view doc_no) {
  std::string stem = std::string(title) + " " + std::string(doc_no);
  for (char& c : stem) {
    if (replaced_in_names(static_cast<unsigned char>(c))) c = '-';
  }
  std::string_view trimmed = text::trim(stem);
  // The text is trimmed again after the cut, which can leave a blank at the end.
  trimmed = text::trim(cut_at_character(trimmed, kMaxStemBytes));
  return std::string(trimmed);
}

std::string file_url(const std::filesystem::path& path) {
  std::string text = platform::display_path(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (kept_in_urls(byte)) {
      url += c;
    } else {
      url += '%';
      // Each other byte becomes % and two upper-case hex digits: a blank gives %20, and # gives
      // %23.
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

std::string io_error_text(const std::error_code& error) {
  std::string message = error.message();
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) {
    message.pop_back();
  }
  return message + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace tallyra
