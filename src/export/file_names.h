// The names an export gives its files, and the address a browser loads its page from.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tallyra {

// The longest file stem, in bytes, well below every file system's limit on a name's length even
// with ".html" added.
inline constexpr std::size_t kMaxStemBytes = 200;

// "{title} {document number}" made safe as a file name: each of \ / : * ? " < > | and every control
// character (U+0000 to U+001F and U+007F) becomes "-", white space is trimmed at both ends, and the
// text is cut to at most kMaxStemBytes bytes, never inside a character. A number can therefore
// never name another folder, whatever it holds.
std::string file_stem(std::string_view title, std::string_view doc_no);

// The file: URL of an absolute path: forward slashes, and every byte other than letters, digits,
// "-._~", "/" and ":" percent-encoded, so that "#", "%", "?" or a blank in a name still name the
// file (a browser would take them for a fragment, an escape or a query).
std::string file_url(const std::filesystem::path& path);

// An I/O error as the user sees it: the system's message without trailing white space, then
// " (os error {code})".
std::string io_error_text(const std::error_code& error);

}  // namespace tallyra
