/*
 * Reads an environment variable trimmed, or "" when it is unset, not valid UTF-8, or an unexpanded
 * "${" placeholder.
 */
#include "tallyr/env_value.h"

#include "platform/env.h"
#include "text/unicode.h"

namespace tallyra {

std::string env_value(std::string_view name) {
  const auto value = platform::env_get(name);
  if (!value || !text::is_valid_utf8(*value)) return "";
  const std::string_view trimmed = text::trim(*value);
  if (trimmed.starts_with("${")) return "";
  return std::string(trimmed);
}

}  // namespace tallyra
