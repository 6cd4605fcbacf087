// The answers a member of the stand-in gives: a value, nothing, a failure code, or one of the
// application's own exceptions (DISP_E_EXCEPTION with a description, as the real program raises
// them through EXCEPINFO and the thread's error object).
#pragma once

#include <string_view>

#include "platform/com.h"

namespace tallyra::sim {

inline constexpr platform::HResult kDispEMemberNotFound = 0x80020003;
inline constexpr platform::HResult kDispEBadParamCount = 0x8002000E;

platform::InvokeOutcome returns(platform::Variant value);
platform::InvokeOutcome returns_nothing();
platform::InvokeOutcome fails(platform::HResult hr);
// An application exception: DISP_E_EXCEPTION, the text as EXCEPINFO description and as the
// description of the error object left on the thread, scode E_FAIL.
platform::InvokeOutcome raises(std::string_view text);
// A success written over `out` for a member that answers in place: the code and the exception
// cleared, the value VT_EMPTY with its text buffer kept. The member then sets the value it gives.
inline platform::Variant& succeeds_into(platform::InvokeOutcome& out) {
  out.hr = platform::kSOk;
  out.excep.description.clear();
  out.excep.scode = 0;
  out.result.clear_keeping_buffer();
  return out.result;
}

}  // namespace tallyra::sim
