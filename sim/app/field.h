// A field of a dataset: FieldName, DataType and Value. Value is read from the dataset's current
// row at each call, so a field object held across First and Next follows the cursor.
#pragma once

#include <cstddef>
#include <memory>
#include <thread>

#include "platform/com.h"
#include "sim/app/open_query.h"

namespace tallyra::sim {

platform::ComRef new_field(std::thread::id owner, std::shared_ptr<OpenQuery> query,
                           std::size_t column);

}  // namespace tallyra::sim
