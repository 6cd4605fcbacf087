// Turning a COM failure into a ComError with a readable text.
#pragma once

#include <optional>

#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// The error of `hr`: the code is `hr`; the text comes from the error object when there is one
// (a restricted error object's restricted description, else its details description, else the
// plain description; an empty text stays empty), otherwise from the system's message table.
// Trailing blanks and line breaks are removed, then white space at both ends; unpaired surrogates
// become U+FFFD. Never fails.
ComError com_error(platform::HResult hr, const std::optional<platform::ErrorInfo>& info);

// `com_error` of `hr` with the error object that the failing call left on this thread (taken off
// the thread), as a Com ToolError. Call it right after the failing call.
ToolError com_failure(platform::HResult hr);

}  // namespace tallyra
