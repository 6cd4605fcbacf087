/*
 * Turns a failed HRESULT into a ComError. The text is taken from the thread's error object, or
 * from the system message table when there is none. Trailing white space is then stripped, the
 * text is converted from UTF-16 to UTF-8, and it is trimmed at both ends.
 */
#include "tallyr/com_error.h"

#include <string>

#include "platform/text.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

// Space and the control characters tab through carriage return (\t \n \v \f \r).
bool is_trailing_space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

std::u16string_view without_trailing_space(std::u16string_view text) {
  while (!text.empty() && is_trailing_space(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view error_object_text(const platform::ErrorInfo& info) {
  // A restricted error falls back to the plain description only when both its restricted and
  // details texts are empty.
  if (info.restricted) {
    const std::u16string_view text = info.restricted_description.empty()
                                         ? std::u16string_view(info.details_description)
                                         : std::u16string_view(info.restricted_description);
    if (!text.empty()) return text;
  }
  return info.description;
}

}  // namespace

ComError com_error(platform::HResult hr, const std::optional<platform::ErrorInfo>& info) {
  const std::u16string system_text = info ? std::u16string() : platform::system_message(hr);
  const std::u16string_view source = info ? error_object_text(*info) : system_text;
  const std::string text = platform::utf16_to_utf8(without_trailing_space(source));
  return ComError{std::string(text::trim(text)), hr};
}

ToolError com_failure(platform::HResult hr) {
  return ToolError::com(com_error(hr, platform::take_error_info()));
}

}  // namespace tallyra
