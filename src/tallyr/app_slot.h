// The COM worker thread's only state: the application object, or nothing.
#pragma once

#include "platform/com.h"

namespace tallyra {

// Empty when the worker starts; filled by ensure_login, emptied after a failed login or a lost
// connection; its object is released when the worker ends. Only the worker thread touches it.
struct AppSlot {
  platform::ComRef app;
};

}  // namespace tallyra
