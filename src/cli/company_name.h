// The company name that doctor shows: the first row of SY_PROFILE read through the application's
// own dataset calls.
#pragma once

#include <string>

#include "common/result.h"
#include "platform/com.h"

namespace tallyra::cli {

// DBManager, then NewDataSet("SELECT FIRST 1 COMPANYNAME FROM SY_PROFILE"), First, FindField
// ("COMPANYNAME") and its Value, as text and trimmed. A value that is not text (NULL, a number, a
// boolean) gives "". A failed call gives its error; a member that returns nothing gives the
// error "{member} returned nothing". Every object is released right after its use.
Result<std::string> read_company_name(platform::ComObject& app);

}  // namespace tallyra::cli
