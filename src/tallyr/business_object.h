// Obtaining a business object by its name in BizObjects, and ending the work on it.
#pragma once

#include <string_view>

#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// BizObjects.Find(code): the type's business object. No collection or no object is the Com error
// "{} returned nothing" naming BizObjects or Find.
Result<platform::ComRef> find_business_object(platform::ComObject& app, std::string_view code);

// Close, its failure ignored.
void close_quietly(platform::ComObject& business_object);
// Cancel then Close, both failures ignored: the end of work that failed after the object was had.
void cancel_and_close(platform::ComObject& business_object);

}  // namespace tallyra
