// The title printed at the head of an exported record.
#pragma once

#include <string_view>

#include "records/record_types.h"

namespace tallyra {

// "Invoice" for SL_IV and AR_IV, "Official Receipt" for AR_PM and GL_OR and so on for the
// documents a business sends; the type's label for every other type ("Customer").
std::string_view document_title(const RecordType& type);

}  // namespace tallyra
