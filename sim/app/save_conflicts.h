// Another process saving into the same company at the same moment: the database refuses the
// second of two rows with one number (or one code), or the second change of one row. A new
// document numbered by the application then simply takes the next number; anything else is
// refused with the application's own words, never with the database's.
#pragma once

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// How often a save of a document numbered by the application is tried before giving up.
inline constexpr int kSaveAttempts = 5;

// Whether a failed save collided with another process's save (a unique key or a row that the
// other changed first).
bool collided(const ToolError& error);

// The application's refusal for a save that collided; `record` holds what the save tried (the
// document number it took, the master's code).
ToolError collision_refusal(BizRecord& record, const ToolError& error);

}  // namespace tallyra::sim
