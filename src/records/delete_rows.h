// Emptying a section of an open record, for update_record's line replacement.
#pragma once

#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// Deletes every row of `section` (First, then Delete, while RecordCount is above 0). An
// application that reports success but does not shrink the section would keep such a loop going
// for ever, so it stops with an error after the initial row count plus one rounds.
Status delete_all_rows(platform::ComObject& section);

}  // namespace tallyra
