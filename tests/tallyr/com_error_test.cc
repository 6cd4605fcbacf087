/*
 * Tests com_error and com_failure, which turn a code and optional error information into a
 * message. For restricted info the cases fix the order of sources: the restricted description,
 * then the details, then the plain description. Text is trimmed, and an empty result stays empty.
 * The system's message is used only when no error object is given, and com_failure takes the
 * thread's error object.
 */
#include "tallyr/com_error.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace tallyra {
namespace {

using platform::ErrorInfo;

ErrorInfo plain(std::u16string description) {
  ErrorInfo info;
  info.description = std::move(description);
  return info;
}

// Sets the restricted flag, so the cases built with it test which of the three descriptions
// com_error prefers.
ErrorInfo restricted(std::u16string restricted_description, std::u16string details,
                     std::u16string description) {
  ErrorInfo info;
  info.restricted = true;
  info.restricted_description = std::move(restricted_description);
  info.details_description = std::move(details);
  info.description = std::move(description);
  return info;
}

TEST(ComErrorTest, TextFromTheErrorObject) {
  // Trailing CR, LF and tabs are trimmed as well as spaces, an all-blank description becomes
  // empty, and an unpaired UTF-16 unit is replaced rather than dropped.
  const struct {
    ErrorInfo info;
    std::string message;
  } cases[] = {
      {plain(u"Invalid document date."), "Invalid document date."},
      {plain(u"  Line one\r\n\t "), "Line one"},
      {plain(u""), ""},  // an empty description does not fall back to the system text
      {plain(u"   "), ""},
      {plain(std::u16string(u"bad ") + char16_t{0xDC00}), "bad \xEF\xBF\xBD"},
      {restricted(u"Access to the company is restricted.", u"details", u"plain"),
       "Access to the company is restricted."},
      {restricted(u"", u"Details win over the plain text.", u"plain"),
       "Details win over the plain text."},
      {restricted(u"", u"", u"The plain description."), "The plain description."},
      {restricted(u"", u"", u""), ""},
  };
  // Every case uses the same code; the hresult must pass through unchanged whatever the text.
  for (const auto& c : cases) {
    const ComError error = com_error(0x80004005, c.info);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.hresult, 0x80004005u);
  }
}

TEST(ComErrorTest, WithoutAnErrorObjectTheSystemSpeaks) {
  // Zero is included: even that code gives exactly what system_message returns for it.
  for (const platform::HResult hr : {0x80004005u, 0x800401F3u, 0x80010108u, 0u}) {
    const ComError error = com_error(hr, std::nullopt);
    EXPECT_EQ(error.hresult, hr);
    EXPECT_EQ(error.message, platform::utf16_to_utf8(platform::system_message(hr)));
  }
  // A code the system has no text for gives an empty message.
  EXPECT_EQ(com_error(0x8123ABCD, std::nullopt).message, "");
}

TEST(ComErrorTest, ComFailureTakesTheThreadsErrorObject) {
  platform::com_initialize_sta();
  platform::set_error_info(plain(u"Stock item ABC is inactive."));
  const ToolError error = com_failure(0x80020009);
  EXPECT_TRUE(error.is_com());
  EXPECT_EQ(error.text(), "Stock item ABC is inactive.");
  EXPECT_EQ(error.hresult(), 0x80020009u);
  // com_failure takes the error object away, leaving none behind for the next failure on this
  // thread.
  EXPECT_FALSE(platform::take_error_info().has_value());
}

}  // namespace
}  // namespace tallyra
