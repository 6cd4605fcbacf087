// A report's parameter collection: Count, Items(i) (from 0) and Find(name); each parameter with
// Name, DataType, and Value, AsString and AsBoolean, which read and take a value. A date
// parameter takes a day number (VT_R8 or VT_DATE) through Value; a text parameter takes AsString
// or Value; a boolean parameter AsBoolean or Value. A value of the wrong kind is refused with the
// application's conversion message. Values written stay with the report object.
#pragma once

#include <memory>
#include <thread>

#include "platform/com.h"
#include "sim/app/report_state.h"

namespace tallyra::sim {

platform::ComRef new_report_params(std::thread::id owner, std::shared_ptr<ReportState> report);

}  // namespace tallyra::sim
