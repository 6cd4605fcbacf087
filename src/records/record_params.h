// The parameter types of the record tools that read.
#pragma once

#include <string>

#include "params/params.h"

namespace tallyra {

// Parameters for describe_record_type. find_record_type trims and upper-cases record_type, so
// "sl_iv" is accepted.
struct RecordTypeParams {
  std::string record_type;
};

// Parameters for get_record. reference reaches open_record untrimmed, which tries it as given
// before trimming it.
struct GetRecordParams {
  std::string record_type;
  std::string reference;
};

// Each field is declared required under the JSON name it is bound to, with text describing it.
inline auto declare(params::Type<RecordTypeParams>) {
  using P = RecordTypeParams;
  return params::record<P>(
      "RecordTypeParams",
      params::required("record_type", &P::record_type)
          .describe("Record type code from list_record_types, e.g. SL_IV, PH_PI, GL_JE, "
                    "AR_CUSTOMER."));
}

inline auto declare(params::Type<GetRecordParams>) {
  using P = GetRecordParams;
  return params::record<P>(
      "GetRecordParams",
      params::required("record_type", &P::record_type).describe("Record type code, e.g. SL_IV."),
      params::required("reference", &P::reference)
          .describe("Document number (e.g. IV-00012), or the code for customers, suppliers, "
                    "items and other master data."));
}

}  // namespace tallyra
