// Marking the documents a payment (or refund, contra, credit note) knocks off, in the knock-off
// section (cdsKnockOff) of its new business object. Runs on the COM worker inside a write job.
//
// Document numbers are unique only with their letter case (IV-CASE1 and iv-case1 may both exist),
// so a request takes the row whose number is exactly its own; only when there is none, the one row
// whose number differs from it in letter case alone. Several such rows and no exact one is refused,
// as is one document named twice: the knock-off never pays a document the caller did not mean.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

struct KnockOffRequest {
  std::string doc_no;
  double amount = 0;
  // Only rows of this document type (IV, DN, ...; letter case ignored); none: any type.
  std::optional<std::string> doc_type;
};

// Reads every row's DOCNO and DOCTYPE, matches each request to a row, then marks the matched rows
// (Edit, KOAMT the request's amount, KNOCKOFF true, Post). Gives the numbers of the requests that
// matched no row, as the caller spelled them, in the caller's order (nothing is marked then).
// Refusals, before any row is marked:
//   "Several documents match {doc_no} without regard to letter case: {NO1}, {NO2}. Give the
//    number exactly as it is stored."
//   "{DOCNO} is named more than once in the knock-off. Name each document once."
Result<std::vector<std::string>> mark_knock_off(platform::ComObject& section,
                                                const std::vector<KnockOffRequest>& requests);

}  // namespace tallyra
