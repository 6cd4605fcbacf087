/*
 * Builds InvokeOutcome values: a returned value, an empty success, a bare failure code, or an
 * application exception carried both in EXCEPINFO and in the thread's error object.
 */
#include "sim/app/outcomes.h"

#include <utility>

#include "platform/text.h"

namespace tallyra::sim {

using platform::InvokeOutcome;

InvokeOutcome returns(platform::Variant value) {
  InvokeOutcome outcome;
  outcome.result = std::move(value);
  return outcome;
}

InvokeOutcome returns_nothing() { return InvokeOutcome{}; }

InvokeOutcome fails(platform::HResult hr) {
  InvokeOutcome outcome;
  outcome.hr = hr;
  return outcome;
}

// raises has a side effect: it leaves an error object on the thread even when the caller later
// throws the outcome away.
InvokeOutcome raises(std::string_view text) {
  InvokeOutcome outcome;
  outcome.hr = platform::kDispEException;
  outcome.excep.description = platform::utf8_to_utf16(text);
  outcome.excep.scode = static_cast<std::int32_t>(platform::kEFail);
  platform::ErrorInfo info;
  info.description = outcome.excep.description;
  platform::set_error_info(std::move(info));
  return outcome;
}

}  // namespace tallyra::sim
