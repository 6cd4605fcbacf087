// Keeping a logged-in application object in the worker's AppSlot.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "platform/com.h"
#include "tallyr/app_slot.h"

namespace tallyra {

// True for the five codes of a lost connection to the application: 0x800401FD
// (CO_E_OBJNOTCONNECTED), 0x800706BA (RPC_S_SERVER_UNAVAILABLE), 0x800706BE (RPC_S_CALL_FAILED),
// 0x80010105 (RPC_E_SERVERFAULT) and 0x80010108 (RPC_E_DISCONNECTED).
bool is_disconnect(std::uint32_t hresult);
// A Com error with one of those codes; a Message error never is.
bool is_lost_connection(const ToolError& error);

// Makes sure the slot holds a logged-in application object and gives a reference of its own to it.
// Creates the object when the slot is empty; when it is not logged in, logs in with TALLYR_USER,
// TALLYR_PASSWORD, TALLYR_DCF (default "C:\Corvane\TallyraSuite\Share\Default.DCF") and TALLYR_DB,
// read afresh each time. A lost connection seen by IsLogin replaces the object once; if the fresh
// object loses its connection too, that error stands. Failures of creation and login are Message
// errors with fixed texts and leave the slot empty; other failures of IsLogin are Com errors.
Result<platform::ComRef> ensure_login(AppSlot& slot);

}  // namespace tallyra
