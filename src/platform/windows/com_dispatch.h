// The Windows side of the COM seam: a real IDispatch seen as a ComObject.
#pragma once

#include <oaidl.h>

#include "platform/com.h"

namespace tallyra::platform {

// A ComObject over `dispatch` holding a reference of its own (AddRef now, Release when the last
// owner drops it); null for a null pointer. Must be used on the thread that owns `dispatch`.
ComRef wrap_dispatch(IDispatch* dispatch);

}  // namespace tallyra::platform
