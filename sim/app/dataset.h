// A dataset over a SELECT's result: Fields, First, Next, Eof, RecordCount and FindField.
// A new dataset stands on its first row. FindField gives a null object (not an error) for a name
// that is not a field; names are matched without regard to letter case.
#pragma once

#include <memory>
#include <thread>

#include "platform/com.h"
#include "sim/app/open_query.h"

namespace tallyra::sim {

platform::ComRef new_dataset(std::thread::id owner, std::shared_ptr<OpenQuery> query);

}  // namespace tallyra::sim
