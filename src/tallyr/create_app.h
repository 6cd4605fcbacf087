// Creating the application object.
#pragma once

#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// The application's ProgID.
inline constexpr char16_t kAppProgId[] = u"Tallyr.BizApp";

// A new application object (a local server, reached through IDispatch). COM must already be
// initialised on the calling thread. A ProgID that is not registered fails with 0x800401F3; a
// creation that succeeds without an object fails with code 0 and the system's text for 0.
Result<platform::ComRef> create_app();

}  // namespace tallyra
