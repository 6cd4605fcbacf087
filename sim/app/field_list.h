// A dataset's Fields collection: Count, and Items by 0-based index.
#pragma once

#include <thread>
#include <vector>

#include "platform/com.h"

namespace tallyra::sim {

platform::ComRef new_field_list(std::thread::id owner, std::vector<platform::ComRef> fields);

}  // namespace tallyra::sim
